#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets. A broken property aborts, so libFuzzer keeps the input.
namespace Fuzz {

// Several files in one input, one after another, each followed by this line.
inline constexpr QByteArrayView kSeparator = "\n====\n";

inline QList<QByteArray> split(const uint8_t *data, size_t size, int parts)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < parts - 1) {
        const qsizetype at = input.indexOf(kSeparator, from);
        if (at < 0)
            break;
        out.append(input.sliced(from, at - from).toByteArray());
        from = at + kSeparator.size();
    }
    out.append(input.sliced(from).toByteArray());
    while (out.size() < parts)
        out.append(QByteArray());
    return out;
}

// A folder of this process, on a memory file system where there is one: every input writes files.
inline QString scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/zantix-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zantix-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

inline QString path(const QString &name)
{
    return scratch() + u'/' + name;
}

inline void writeFile(const QString &file, QByteArrayView bytes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

inline QByteArray readFile(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline void removeAll()
{
    QDir dir(scratch());
    dir.removeRecursively();
    dir.mkpath(scratch());
}

[[noreturn]] inline void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "property broken: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n", detail.toPercentEncoding(" =[];:\"'").constData());
    std::abort();
}

inline void check(bool holds, const char *what, const QByteArray &detail = {})
{
    if (!holds)
        fail(what, detail);
}

} // namespace Fuzz
