#include "descriptions/dbase/DbfUpper.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// Lower-case letters of Windows-1250 above 0x7F and their capitals.
constexpr std::array<std::pair<unsigned char, unsigned char>, 10> kHighPairs = {{
    {0x9A, 0x8A}, // š
    {0x9C, 0x8C}, // ś
    {0x9D, 0x8D}, // ť
    {0x9E, 0x8E}, // ž
    {0x9F, 0x8F}, // ź
    {0xB3, 0xA3}, // ł
    {0xB9, 0xA5}, // ą
    {0xBA, 0xAA}, // ş
    {0xBE, 0xBC}, // ľ
    {0xBF, 0xAF}, // ż
}};

constexpr std::array<unsigned char, 256> makeTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 'a' + 'A');
    for (const auto &[lower, upper] : kHighPairs)
        t[lower] = upper;
    // 0xE0-0xFE are the small letters of 0xC0-0xDE, except the division sign 0xF7.
    for (int c = 0xE0; c <= 0xFE; ++c) {
        if (c != 0xF7)
            t[c] = static_cast<unsigned char>(c - 0x20);
    }
    return t;
}

constexpr std::array<unsigned char, 256> kUpper = makeTable();

constexpr quint64 kHighBits = 0x8080808080808080ull;

// The high bit of each byte of an ASCII word (no byte above 0x7F) that is a letter from 'a' to
// 'z'. Adding to a byte below 0x80 never carries into the next one.
quint64 smallLetters(quint64 word)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    const quint64 fromA = word + kOnes * (0x80 - 'a');
    const quint64 pastZ = word + kOnes * (0x80 - 'z' - 1);
    return fromA & ~pastZ & kHighBits;
}

} // namespace

char DbfUpper::upperByte(char c)
{
    return char(kUpper[static_cast<unsigned char>(c)]);
}

QByteArray DbfUpper::upper(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    upperInto(bytes, out.data());
    return out;
}

bool DbfUpper::changes(QByteArrayView bytes)
{
    qsizetype i = 0;
    for (quint64 word; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & kHighBits)
            break; // the table decides from here on
        if (smallLetters(word))
            return true;
    }
    for (; i < bytes.size(); ++i) {
        if (kUpper[static_cast<unsigned char>(bytes[i])] != static_cast<unsigned char>(bytes[i]))
            return true;
    }
    return false;
}

void DbfUpper::upperInto(QByteArrayView bytes, char *out)
{
    qsizetype i = 0;
    // Eight ASCII bytes at a time: a byte from 'a' to 'z' loses its 0x20.
    for (quint64 word; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & kHighBits) {
            for (qsizetype j = i; j < i + 8; ++j)
                out[j] = char(kUpper[static_cast<unsigned char>(bytes[j])]);
            continue;
        }
        word ^= smallLetters(word) >> 2;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < bytes.size(); ++i)
        out[i] = char(kUpper[static_cast<unsigned char>(bytes[i])]);
}
