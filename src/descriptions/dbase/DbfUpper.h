#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Upper-casing of the index expression "Upper(...)": every letter of Windows-1250, done on the
// bytes, so keys are never transcoded.
class DbfUpper
{
public:
    static char upperByte(char c);
    static QByteArray upper(QByteArrayView bytes);
    // Whether upper-casing changes any of the bytes.
    static bool changes(QByteArrayView bytes);
    // Writes bytes.size() upper-cased bytes to out.
    static void upperInto(QByteArrayView bytes, char *out);
};
