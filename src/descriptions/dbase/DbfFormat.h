#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One field of a dBASE III table as its descriptor gives it.
struct DbfField
{
    QByteArray name; // upper-case ASCII, as stored
    char type = 'C'; // C, N, D, L or M
    int length = 0;
    int decimals = 0;
    int offset = 0; // from the start of the record; the deletion flag is byte 0
};

// The numbers of a table's file header and its field list.
struct DbfHeader
{
    quint8 version = 0;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    QList<DbfField> fields;

    bool hasMemo() const;
    // Field names are found without regard to case; -1 when there is none.
    int fieldIndex(QStringView name) const;
};

// Byte layout of dBASE III tables (.dbf) and their memo files (.dbt), as Clipper writes them
// and as other tools write them in ways a reader has to take.
class DbfFormat
{
public:
    static constexpr int kFileHeaderSize = 32;
    static constexpr int kDescriptorSize = 32;
    static constexpr int kMemoBlockSize = 512;
    static constexpr int kMemoFieldLength = 10;
    static constexpr char kHeaderEnd = '\x0D';
    static constexpr char kEndOfFile = '\x1A';
    static constexpr char kLiveFlag = ' ';
    static constexpr char kDeletedFlag = '*';

    // Reads the file header and the field descriptors from the start of a .dbf file.
    static std::optional<DbfHeader> parseHeader(QByteArrayView bytes, QString *error);

    // Field list lines "name;type;length;decimals", as table creation takes them.
    static std::optional<QList<DbfField>> parseFieldList(const QStringList &lines, QString *error);

    // A new, empty table: header, descriptors, 0x0D and the end-of-file mark.
    static QByteArray newTable(const QList<DbfField> &fields, QDate date);
    // A new memo file: one header block whose next free block is 1.
    static QByteArray newMemoFile();

    // Bytes 1-3 of the header: year modulo 100, month, day.
    static QByteArray dateBytes(QDate date);
    static QByteArray uint32Le(quint32 value);
    static quint32 readUint32Le(QByteArrayView bytes);

    // The memo block a record's memo field names. Digits are taken, blanks and NULs skipped;
    // anything else makes the pointer unreadable (nullopt). 0 means no memo.
    static std::optional<quint32> parseMemoPointer(QByteArrayView field);
    // The block number right-aligned in blanks; ten blanks for no memo.
    static QByteArray formatMemoPointer(quint32 block);
    // A text put into a field of a record: cut to the field's length, blank-padded (on the left
    // for numbers).
    static void putField(const DbfField &field, QByteArrayView text, char *record);
};
