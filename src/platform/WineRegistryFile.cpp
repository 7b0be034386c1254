/*
 * Turns the text of a Wine registry file into a table of keys, each with its own table of values,
 * both indexed by lower-cased name. load() hands the bytes to parse(), which goes through them
 * line by line, remembers the key it is in, and uses readEscaped() for names and parseData() for
 * the data. A line that cannot be decoded is dropped and reading goes on after it. value() and
 * subKeys() lower-case what they are asked for, so callers may use any letter case.
 */
#include "platform/WineRegistryFile.h"

#include <QFile>

namespace {

// The -1 for other characters lets readEscaped() use this both as a test and as the conversion.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads an escaped text from `pos` up to the unescaped `end` character and leaves `pos` after
// it. The escapes are the ones Wine writes: \\ \" \n and friends, \x with up to four hex
// digits, up to three octal digits. Gives false when the line ends first.
bool readEscaped(QStringView line, qsizetype &pos, QChar end, QString &out)
{
    out.clear();
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == end)
            return true;
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the text counts as
        // unfinished.
        if (pos >= line.size())
            return false;
        const QChar e = line.at(pos++);
        switch (e.unicode()) {
        case u'a':
            out += QChar(7);
            break;
        case u'b':
            out += QChar(8);
            break;
        case u'e':
            out += QChar(27);
            break;
        case u'f':
            out += QChar(12);
            break;
        case u'n':
            out += QChar(10);
            break;
        case u'r':
            out += QChar(13);
            break;
        case u't':
            out += QChar(9);
            break;
        case u'v':
            out += QChar(11);
            break;
        case u'x': {
            // "\x41" gives 0x41, "A". Four digits at most keep the code within one UTF-16 unit;
            // with no digit at all the "x" itself is kept.
            char16_t code = 0;
            int digits = 0;
            while (digits < 4 && pos < line.size() && hexDigit(line.at(pos)) >= 0) {
                code = static_cast<char16_t>(code * 16 + hexDigit(line.at(pos++)));
                ++digits;
            }
            out += digits ? QChar(code) : e;
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                // The first digit is already read, so two more may follow: "\101" is 1*64 + 0*8 +
                // 1 = 65, "A".
                char16_t code = e.unicode() - u'0';
                for (int digits = 1; digits < 3 && pos < line.size(); ++digits) {
                    const QChar d = line.at(pos);
                    if (d < u'0' || d > u'7')
                        break;
                    code = static_cast<char16_t>(code * 8 + (d.unicode() - u'0'));
                    ++pos;
                }
                out += QChar(code);
            } else {
                // Other escaped characters stand for themselves, among them the backslash, the
                // quote and the "]" of a key name.
                out += e;
            }
        }
    }
    return false;
}

// "hex(2):41,00,42,00" and the like: UTF-16LE bytes, up to the first NUL.
std::optional<QString> hexText(QStringView bytes)
{
    QByteArray raw;
    for (QStringView item : bytes.split(u',')) {
        item = item.trimmed();
        // An empty item, as after a trailing comma, is skipped, whereas one that is no byte
        // rejects the whole value.
        if (item.isEmpty())
            continue;
        bool ok = false;
        const uint b = item.toUInt(&ok, 16);
        if (!ok || b > 0xFF)
            return std::nullopt;
        raw.append(static_cast<char>(b));
    }
    QString text;
    // The low byte comes first: 42,01 gives 0x0142. The casts to uchar stop bytes from 0x80 up
    // from spreading their sign into the high half. A single byte left at the end is ignored.
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<uchar>(raw.at(i)) |
                                                static_cast<uchar>(raw.at(i + 1)) << 8);
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

// Gives nullopt for kinds of data not handled here, such as dword, and for broken texts; parse()
// then stores nothing under that name.
std::optional<WineRegistryFile::Value> parseData(QStringView data)
{
    WineRegistryFile::Value value;
    qsizetype pos = 0;
    if (data.startsWith(u'"')) {
        pos = 1;
        if (!readEscaped(data, pos, u'"', value.text))
            return std::nullopt;
        return value;
    }
    // Kind 1 is plain text and kind 2 text with variables; both may be written as str() or as
    // hex().
    for (const char16_t kind : {u'1', u'2'}) {
        const QString str = QStringLiteral("str(") + QChar(kind) + QStringLiteral("):\"");
        if (data.startsWith(str, Qt::CaseInsensitive)) {
            pos = str.size();
            if (!readEscaped(data, pos, u'"', value.text))
                return std::nullopt;
            value.expand = kind == u'2';
            return value;
        }
        const QString hex = QStringLiteral("hex(") + QChar(kind) + QStringLiteral("):");
        if (data.startsWith(hex, Qt::CaseInsensitive)) {
            const std::optional<QString> text = hexText(data.mid(hex.size()));
            if (!text)
                return std::nullopt;
            value.text = *text;
            value.expand = kind == u'2';
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

WineRegistryFile WineRegistryFile::parse(QByteArrayView bytes, const KeyFilter &wanted)
{
    WineRegistryFile file;
    // Lines stay bytes until they matter: a prefix's system.reg runs to megabytes of keys
    // nobody here asks for.
    qsizetype next = 0;
    // The main loop and the loop for continued hex values share this reader and its position, so a
    // line taken by one is not seen again by the other. A last line without a line break is still
    // given.
    const auto nextLine = [&](QByteArrayView &line) {
        if (next >= bytes.size())
            return false;
        qsizetype end = bytes.indexOf('\n', next);
        if (end < 0)
            end = bytes.size();
        line = bytes.sliced(next, end - next);
        next = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    };

    Key *current = nullptr;
    // A refused key's values are not kept, but the lines a long hex value goes on over are still
    // its own: one of them starting with "[" is no key.
    bool refused = false;
    QString scratch;
    QByteArrayView raw;
    while (nextLine(raw)) {
        if (raw.startsWith('[')) {
            // Cleared before the header is decoded; otherwise the values after a damaged header
            // would land in the previous key.
            current = nullptr;
            refused = false;
            const QString line = QString::fromUtf8(raw);
            // Starts behind the "[". Whatever follows the closing "]" on the line is ignored.
            qsizetype pos = 1;
            if (!readEscaped(line, pos, u']', scratch))
                continue;
            const QString lower = scratch.toLower();
            if (wanted && !wanted(lower)) {
                refused = true;
                continue;
            }
            // A key that appears twice is merged and keeps its first spelling. The pointer taken
            // below holds until the next insertion into m_keys, and by then it has been reset.
            Key &key = file.m_keys[lower];
            if (key.name.isEmpty())
                key.name = scratch;
            current = &key;
            continue;
        }
        if (!(current || (refused && raw.endsWith('\\'))) ||
            !(raw.startsWith('"') || raw.startsWith('@')))
            continue;

        const QString line = QString::fromUtf8(raw);
        QString name;
        // For "@" this is already the place of the "=", and the name stays empty, which is how
        // value() finds the default value. For a quoted name readEscaped() moves it there.
        qsizetype pos = 1;
        if (line.startsWith(u'"') && !readEscaped(line, pos, u'"', name))
            continue;
        if (pos >= line.size() || line.at(pos) != u'=')
            continue;
        QString data = line.mid(pos + 1);
        // Long hex values go on over several lines, each but the last ending in "\".
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            QByteArrayView more;
            // "hex(2):41,00,\" followed by "  42,00" becomes "hex(2):41,00,42,00". Plain "hex:"
            // data is joined as well, so that its further lines are not taken for keys or values.
            while (data.endsWith(u'\\') && nextLine(more)) {
                data.chop(1);
                data += QString::fromUtf8(more).trimmed();
            }
        }
        // For a refused key the point was just to use up the continued lines.
        if (!current)
            continue;
        // A name given twice in a key keeps its last readable value.
        if (const std::optional<Value> value = parseData(data))
            current->values.insert(name.toLower(), *value);
    }
    return file;
}

WineRegistryFile WineRegistryFile::load(const QString &path, const KeyFilter &wanted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll(), wanted);
}

std::optional<WineRegistryFile::Value> WineRegistryFile::value(const QString &key,
                                                               const QString &name) const
{
    const auto found = m_keys.constFind(key.toLower());
    if (found == m_keys.cend())
        return std::nullopt;
    const auto value = found->values.constFind(name.toLower());
    if (value == found->values.cend())
        return std::nullopt;
    return *value;
}

QStringList WineRegistryFile::subKeys(const QString &parent) const
{
    // With the backslash added, a key that merely begins like the parent does not match.
    const QString stem = parent.toLower() + u'\\';
    QStringList names;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        // A further backslash in the remainder marks a deeper level: below "a", "a\b" passes and
        // "a\b\c" does not.
        if (it.key().startsWith(stem) && !it.key().mid(stem.size()).contains(u'\\'))
            names.append(it->name);
    }
    return names;
}
