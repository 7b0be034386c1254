#pragma once

#include <QByteArray>

// The two contents the killed writer saves in turn: configuration files of `megabytes` MB, of
// many short lines, that differ on every line.
inline QByteArray saverContent(char version, int megabytes)
{
    const qsizetype size = qsizetype(megabytes) << 20;
    QByteArray bytes;
    bytes.reserve(size + 64);
    for (int section = 0; bytes.size() < size; ++section) {
        bytes += "[Section" + QByteArray::number(section) + "]\r\n";
        for (int key = 0; key < 40; ++key)
            bytes += "iKey" + QByteArray::number(key) + '=' + version +
                     QByteArray::number(section * 40 + key) + "\r\n";
    }
    return bytes;
}
