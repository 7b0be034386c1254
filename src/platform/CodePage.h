#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The interface code page: file contents, dBASE fields and memo texts stay bytes and are turned
// into text only for display, and back from what the user types. Windows-1250 by default.
// Decoding never fails: bytes the code page leaves undefined map to the control character of the
// same number, so decode followed by encode gives the original bytes back.
class CodePage
{
public:
    static QString decode(QByteArrayView bytes);
    // Characters the code page cannot hold become "?".
    static QByteArray encode(QStringView text);
    // The characters of text that encode() would turn into "?", each once, in the order they
    // first occur (a surrogate pair stays one character). Empty when the text fits the page.
    static QString unencodable(QStringView text);

    // "windows-1250" or any name Qt's converters know; returns false (keeping the old page) for
    // an unknown name.
    static bool setActive(const QByteArray &name);
    static QByteArray activeName();
};
