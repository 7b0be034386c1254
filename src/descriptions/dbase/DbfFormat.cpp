/*
 * Translates between the bytes of dBASE III files and the structures the dataset works with,
 * without touching a file itself. Headers read from disk and field lists given as text both end up
 * as DbfField entries with offsets into the record, counted from 1 because byte 0 is the deletion
 * flag. newTable() turns such a list back into bytes and relies on the limits parseFieldList() has
 * checked. The remaining functions encode single values, and each written form reads back through
 * its counterpart.
 */
#include "descriptions/dbase/DbfFormat.h"

#include "descriptions/dbase/DbfTexts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The two differ in the top bit, which marks a memo file. parseHeader() accepts no other version.
constexpr quint8 kVersionPlain = 0x03;
constexpr quint8 kVersionWithMemo = 0x83;

quint16 readUint16Le(const char *p)
{
    // The casts matter where char is signed: a low byte of 0x90 would otherwise extend to a
    // negative number and swamp the high byte. The bytes 0x41 0x01 give 321.
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

void putUint16Le(char *p, int value)
{
    p[0] = char(value & 0xFF);
    p[1] = char((value >> 8) & 0xFF);
}

QString versionText(quint8 version)
{
    switch (version) {
    case 0x8B:
        return DbfTexts::text(DbfTexts::Id::VersionDbase4);
    case 0xF5:
        return DbfTexts::text(DbfTexts::Id::VersionFoxPro);
    case 0x30:
    case 0x31:
        return DbfTexts::text(DbfTexts::Id::VersionVisualFoxPro);
    default:
        return DbfTexts::text(DbfTexts::Id::VersionUnknown);
    }
}

bool validFieldLength(char type, int length, int decimals)
{
    switch (type) {
    case 'C':
        // One field alone may pass with 65535, but the deletion flag counts too, so the total
        // checked in parseFieldList() allows 65534.
        return length >= 1 && length <= 65535 && decimals == 0;
    case 'N':
        return length >= 1 && length <= 19 && decimals >= 0 && decimals < length;
    case 'D':
        return length == 8 && decimals == 0;
    case 'L':
        return length == 1 && decimals == 0;
    case 'M':
        return length == DbfFormat::kMemoFieldLength && decimals == 0;
    default:
        return false;
    }
}

} // namespace

bool DbfHeader::hasMemo() const
{
    // Either sign is enough: the version byte, or a memo field in a table whose version byte says
    // plain.
    if (version == kVersionWithMemo)
        return true;
    for (const DbfField &f : fields) {
        if (f.type == 'M')
            return true;
    }
    return false;
}

int DbfHeader::fieldIndex(QStringView name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        // parseHeader() does not refuse duplicate names; the first field of that name is the one
        // found.
        if (QLatin1StringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<DbfHeader> DbfFormat::parseHeader(QByteArrayView bytes, QString *error)
{
    // One byte beyond the fixed part is the least that can hold the end mark, and it makes the
    // fixed offsets below readable.
    if (bytes.size() < kFileHeaderSize + 1) {
        *error = DbfTexts::text(DbfTexts::Id::HeaderTooShort);
        return std::nullopt;
    }
    const char *p = bytes.data();
    DbfHeader h;
    h.version = quint8(p[0]);
    if (h.version != kVersionPlain && h.version != kVersionWithMemo) {
        *error = DbfTexts::text(DbfTexts::Id::UnknownVersion)
                     .arg(h.version, 2, 16, QLatin1Char('0'))
                     .arg(versionText(h.version));
        return std::nullopt;
    }
    h.recordCount = readUint32Le(bytes.sliced(4, 4));
    h.headerLength = readUint16Le(p + 8);
    h.recordLength = readUint16Le(p + 10);
    // The loop below checks its reads against headerLength only, so that length has to lie within
    // the bytes given.
    if (h.headerLength > bytes.size()) {
        *error = DbfTexts::text(DbfTexts::Id::HeaderPastEnd).arg(h.headerLength);
        return std::nullopt;
    }

    // The descriptors end where a 0x0D stands in place of the next one; the header length
    // only says where the records begin.
    int pos = kFileHeaderSize;
    int offset = 1;
    while (true) {
        if (pos >= h.headerLength) {
            *error = DbfTexts::text(DbfTexts::Id::NoFieldEndMark).arg(h.headerLength);
            return std::nullopt;
        }
        // Tested before the size of a whole descriptor, because the mark is a single byte and a
        // full descriptor would not fit behind the last field.
        if (p[pos] == kHeaderEnd)
            break;
        if (pos + kDescriptorSize > h.headerLength) {
            *error = DbfTexts::text(DbfTexts::Id::HeaderCutsField).arg(h.headerLength);
            return std::nullopt;
        }
        const char *d = p + pos;
        DbfField f;
        // A name that fills all 11 bytes has no terminating zero, so the search must stop there.
        f.name = QByteArray(d, qstrnlen(d, 11));
        f.type = d[11];
        f.length = quint8(d[16]);
        f.decimals = quint8(d[17]);
        // Clipper keeps the high byte of a long character field's length in the decimals.
        if (f.type == 'C') {
            // A length byte of 44 with 1 in the decimals gives 44 + 256 = 300.
            f.length += f.decimals * 256;
            f.decimals = 0;
        }
        f.offset = offset;
        if (f.name.isEmpty() || f.length < 1) {
            *error = DbfTexts::text(DbfTexts::Id::FieldNoName).arg(h.fields.size() + 1);
            return std::nullopt;
        }
        // Memo pointers are written with exactly this width; another would shift the fields behind
        // it.
        if (f.type == 'M' && f.length != kMemoFieldLength) {
            *error = DbfTexts::text(DbfTexts::Id::MemoFieldLength)
                         .arg(QLatin1StringView(f.name))
                         .arg(f.length);
            return std::nullopt;
        }
        offset += f.length;
        h.fields.append(f);
        pos += kDescriptorSize;
    }
    if (h.fields.isEmpty()) {
        *error = DbfTexts::text(DbfTexts::Id::NoFields);
        return std::nullopt;
    }
    // dBASE III PLUS ends the header with 0x0D, dBASE III 1.x and Clipper with 0x0D 0x00.
    if (h.headerLength != pos + 1 && h.headerLength != pos + 2) {
        *error = DbfTexts::text(DbfTexts::Id::HeaderMismatch)
                     .arg(h.headerLength)
                     .arg(h.fields.size())
                     .arg(pos + 1)
                     .arg(pos + 2);
        return std::nullopt;
    }
    // offset is now the deletion flag plus all fields: lengths 10 and 8 give 19. A longer record
    // is accepted, a shorter one would let a field reach past its end.
    if (h.recordLength < offset) {
        *error = DbfTexts::text(DbfTexts::Id::RecordTooShort).arg(h.recordLength).arg(offset);
        return std::nullopt;
    }
    return h;
}

std::optional<QList<DbfField>> DbfFormat::parseFieldList(const QStringList &lines, QString *error)
{
    QList<DbfField> fields;
    int offset = 1;
    for (const QString &line : lines) {
        const QStringList parts = line.split(u';');
        bool lengthOk = false;
        bool decimalsOk = false;
        DbfField f;
        // A line with another number of parts leaves the name empty and both flags false, so the
        // one check below refuses it.
        if (parts.size() == 4) {
            f.name = parts[0].trimmed().toUpper().toLatin1();
            const QString type = parts[1].trimmed().toUpper();
            // A type of more than one letter becomes '?', which validFieldLength() refuses.
            f.type = type.size() == 1 ? char(type[0].toLatin1()) : '?';
            f.length = parts[2].trimmed().toInt(&lengthOk);
            f.decimals = parts[3].trimmed().toInt(&decimalsOk);
        }
        // Ten characters leave room for the terminating zero in the 11 bytes of a descriptor's
        // name.
        bool nameOk = !f.name.isEmpty() && f.name.size() <= 10;
        for (char c : std::as_const(f.name)) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                nameOk = false;
        }
        if (!nameOk || !lengthOk || !decimalsOk ||
            !validFieldLength(f.type, f.length, f.decimals)) {
            *error = u"invalid field definition \"%1\""_s.arg(line);
            return std::nullopt;
        }
        for (const DbfField &other : std::as_const(fields)) {
            // Names are already upper-cased, so "Name" and "NAME" count as the same.
            if (other.name == f.name) {
                *error = DbfTexts::text(DbfTexts::Id::FieldTwice).arg(QLatin1StringView(f.name));
                return std::nullopt;
            }
        }
        f.offset = offset;
        offset += f.length;
        fields.append(f);
    }
    if (fields.isEmpty()) {
        *error = DbfTexts::text(DbfTexts::Id::FieldListEmpty);
        return std::nullopt;
    }
    // offset equals the record length here, which the header stores in 16 bits: 65535 still fits,
    // 65536 would be stored as 0.
    if (offset > 65535) {
        *error = DbfTexts::text(DbfTexts::Id::FieldsTooLong);
        return std::nullopt;
    }
    return fields;
}

QByteArray DbfFormat::newTable(const QList<DbfField> &fields, QDate date)
{
    const int headerLength = kFileHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    int recordLength = 1;
    bool memo = false;
    for (const DbfField &f : fields) {
        recordLength += f.length;
        memo = memo || f.type == 'M';
    }
    // The zeros already stand for a record count of 0 and end each name shorter than its slot.
    QByteArray out(headerLength, '\0');
    char *p = out.data();
    p[0] = char(memo ? kVersionWithMemo : kVersionPlain);
    out.replace(1, 3, dateBytes(date));
    putUint16Le(p + 8, headerLength);
    putUint16Le(p + 10, recordLength);
    for (int i = 0; i < fields.size(); ++i) {
        char *d = p + kFileHeaderSize + i * kDescriptorSize;
        const DbfField &f = fields[i];
        std::copy(f.name.begin(), f.name.end(), d);
        d[11] = f.type;
        d[16] = char(f.length & 0xFF);
        // The counterpart of the sum in parseHeader(): a character field of 300 is stored as 44
        // and 1.
        d[17] = char(f.type == 'C' ? f.length >> 8 : f.decimals);
    }
    p[headerLength - 1] = kHeaderEnd;
    // With no records, the end mark follows the header directly. Appending may move the bytes, so
    // p must not be used after this.
    out.append(kEndOfFile);
    return out;
}

QByteArray DbfFormat::newMemoFile()
{
    QByteArray out(kMemoBlockSize, '\0');
    // The number of the next free block. Block 0 is this header, which is why 0 can stand for "no
    // memo" in a pointer.
    out.replace(0, 4, uint32Le(1));
    return out;
}

QByteArray DbfFormat::dateBytes(QDate date)
{
    QByteArray out(3, '\0');
    // Two digits of the year are kept: 2024 is stored as 24.
    out[0] = char(date.year() % 100);
    out[1] = char(date.month());
    out[2] = char(date.day());
    return out;
}

QByteArray DbfFormat::uint32Le(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

quint32 DbfFormat::readUint32Le(QByteArrayView bytes)
{
    quint32 value = 0;
    // Runs from the highest byte down, so each shift makes room for the next lower one; bytes must
    // hold at least four.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

std::optional<quint32> DbfFormat::parseMemoPointer(QByteArrayView field)
{
    quint64 block = 0;
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            block = block * 10 + quint64(c - '0');
            // Checked after each digit, so the 64-bit value cannot overflow however long the field
            // is; 4294967296 is refused. A field of blanks or zero bytes stays at 0.
            if (block > 0xFFFFFFFFu)
                return std::nullopt;
        } else if (c != ' ' && c != '\0') {
            return std::nullopt;
        }
    }
    return quint32(block);
}

void DbfFormat::putField(const DbfField &field, QByteArrayView text, char *record)
{
    // A longer text is cut to the field, so it cannot run into the next one.
    const QByteArrayView cut = text.first(std::min<qsizetype>(text.size(), field.length));
    char *to = record + field.offset;
    const qsizetype pad = field.length - cut.size();
    // Numbers are right-aligned, the rest left-aligned: in a length of 5, "12" gets three blanks
    // before it or after it. The padding also wipes what is left of a longer old value.
    if (field.type == 'N') {
        std::fill(to, to + pad, ' ');
        std::copy(cut.begin(), cut.end(), to + pad);
    } else {
        std::copy(cut.begin(), cut.end(), to);
        std::fill(to + cut.size(), to + field.length, ' ');
    }
}

QByteArray DbfFormat::formatMemoPointer(quint32 block)
{
    // No memo is written as blanks, which parseMemoPointer() reads back as 0.
    if (block == 0)
        return QByteArray(kMemoFieldLength, ' ');
    return QByteArray::number(block).rightJustified(kMemoFieldLength, ' ');
}
