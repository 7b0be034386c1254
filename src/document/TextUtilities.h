#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Small helpers on 8-bit texts. Positions count from 1; 0 means none.

// Trims blanks and control characters (codes 0 to 32) at both ends, then pads with blanks on the
// right to at least width characters. A longer text is not cut.
QByteArray PadToWidth(QByteArrayView text, qsizetype width);
// Deletes every blank (code 32); tabs and everything else stay.
QByteArray RemoveSpaces(QByteArrayView text);
// Deletes every byte with a code from 0 to 39: control characters, the blank and !"#$%&'.
QByteArray StripLowCharacters(QByteArrayView text);
// Position of the first c at or after start, or 0. A start below 1 is a programming error.
qsizetype FindCharFrom(QByteArrayView text, char c, qsizetype start);
// Whole-text match of a pattern where "*" stands for any run of characters. Each literal piece
// is taken at its first occurrence only, without trying later ones, so "*XXX" does not match
// "XXXaXXX".
bool MatchWildcard(QByteArrayView text, QByteArrayView pattern);

// The program's own case folding: only the letters a to z change; bytes beyond ASCII keep
// their case.
inline char UpperAZ(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}
QByteArray UpperAZ(QByteArrayView text);
// Trims blanks and control characters (codes 0 to 32) at both ends.
QByteArrayView TrimLowCharacters(QByteArrayView text);
