#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

class IniLine;

// The value type that the first letter of a key name tells. Only the lower-case letters count.
enum class KeyKind
{
    None,
    Logical, // "b": 0, 1 or 01
    Text,    // "s": anything
    Whole,   // "i": a 32-bit signed integer
    Real,    // "f": a floating-point number with "." as separator
};

KeyKind keyKindOf(QStringView keyName);
KeyKind keyKindOf(QByteArrayView keyName);

// Optional sign and decimal digits, within the 32-bit signed range.
bool isWholeNumber(QStringView value);
// Optional sign, digits with an optional "." and fraction (or "." and a fraction), and an
// optional exponent "e" or "E" with optional sign and digits; finite as a double. No blanks, no
// comma, no "inf" or "nan".
bool isRealNumber(QStringView value);
// A part of "01": "0", "1" or "01".
bool isLogicalValue(QStringView value);

// The number of the message that a value failing its kind's check shows, or 0 when it passes (or
// the kind checks nothing). An empty value is not checked.
int valueCheckMessage(KeyKind kind, QStringView value);

// The key under which a line's description is stored: for a key line the key name trimmed,
// padded to 48 and upper-cased (a to z only); any other line whole.
QByteArray LookupKey(const IniLine &line);
