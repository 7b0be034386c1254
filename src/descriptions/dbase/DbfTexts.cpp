/*
 * Supplies the message texts of the dBASE code by id, either from a function installed at run time
 * or from the English wording built in here. A request goes to text(), which asks the installed
 * function first and falls back to own() when there is none or its answer is empty. The installed
 * function is the only state, held for the whole program, so setLookup() affects the requests made
 * after it and not texts already handed out. Texts come back with their %1 to %4 markers unfilled.
 */
#include "descriptions/dbase/DbfTexts.h"

namespace DbfTexts {

namespace {

// Returns a reference, so setLookup() can assign through it and text() sees the result. As a local
// static the function object is made on first use, so a call during the start-up of another source
// file still finds it constructed, and empty until something is installed.
std::function<QString(Id)> &lookup()
{
    static std::function<QString(Id)> installed;
    return installed;
}

// The numbers in the markers fix which value goes where; changing their meaning here also changes
// what an installed text must expect.
QString own(Id id)
{
    switch (id) {
    case Id::CloseBeforeCreate:
        return QStringLiteral("Close the dataset before creating its table");
    case Id::NoRecordNumber:
        return QStringLiteral("There is no record %1 in %2");
    case Id::NoIndex:
        return QStringLiteral("Cannot search %1: the dataset has no index");
    case Id::NoRecordToEdit:
        return QStringLiteral("There is no record to edit in %1");
    case Id::UnknownField:
        return QStringLiteral("Unknown field %1");
    case Id::NoCurrentRecord:
        return QStringLiteral("There is no current record in %1");
    case Id::FileRecordMemoPointer:
        return QStringLiteral("%1: record %2 has an unreadable memo pointer");
    case Id::TableReadOnly:
        return QStringLiteral("The table is open read-only. %1");
    case Id::DatasetNotOpen:
        return QStringLiteral("The dataset on %1 is not open");
    case Id::NotEditing:
        return QStringLiteral("The dataset on %1 is not in edit or insert state");
    case Id::NotMemoField:
        return QStringLiteral("Field %1 is not a memo field");
    case Id::IsMemoField:
        return QStringLiteral("Field %1 is a memo field");
    case Id::VersionDbase4:
        return QStringLiteral("dBASE IV table with memo");
    case Id::VersionFoxPro:
        return QStringLiteral("FoxPro table with memo");
    case Id::VersionVisualFoxPro:
        return QStringLiteral("Visual FoxPro table");
    case Id::VersionUnknown:
        return QStringLiteral("not a dBASE III table");
    case Id::HeaderTooShort:
        return QStringLiteral("the file is too short to hold a table header");
    // The 0x stands in the text, so the value for %1 has to be given in hexadecimal digits.
    case Id::UnknownVersion:
        return QStringLiteral("unknown table version 0x%1 (%2)");
    case Id::HeaderPastEnd:
        return QStringLiteral("the header length %1 runs past the end of the file");
    case Id::NoFieldEndMark:
        return QStringLiteral("the field descriptors have no end mark within the header length %1");
    case Id::HeaderCutsField:
        return QStringLiteral("the header length %1 cuts a field descriptor short");
    case Id::FieldNoName:
        return QStringLiteral("field %1 has no name or no length");
    case Id::MemoFieldLength:
        return QStringLiteral("memo field %1 is %2 bytes long, not 10");
    case Id::NoFields:
        return QStringLiteral("the table has no fields");
    // Takes four values: the length found, the number of fields, and the two lengths that would be
    // accepted.
    case Id::HeaderMismatch:
        return QStringLiteral(
            "the header length %1 does not match its %2 fields (expected %3 or %4)");
    case Id::RecordTooShort:
        return QStringLiteral("the record length %1 is shorter than its fields (%2)");
    case Id::FieldTwice:
        return QStringLiteral("field %1 is defined twice");
    case Id::FieldListEmpty:
        return QStringLiteral("the field list is empty");
    case Id::FieldsTooLong:
        return QStringLiteral("the fields are too long for one record");
    case Id::TableNotFound:
        return QStringLiteral("Table file not found: %1");
    case Id::TableExists:
        return QStringLiteral("%1: the table already exists");
    case Id::TableNotCreated:
        return QStringLiteral("%1: cannot create the table: %2");
    case Id::MemoNotCreated:
        return QStringLiteral("%1: cannot create the memo file: %2");
    case Id::TableNotOpened:
        return QStringLiteral("cannot open the table: %1");
    case Id::TableNotWritable:
        return QStringLiteral("the table cannot be written: %1");
    case Id::TableNotRead:
        return QStringLiteral("cannot read the table: %1");
    // The header's count comes first: with 12 and 9 it reads "its header counts 12 records, the
    // file holds 9".
    case Id::Truncated:
        return QStringLiteral(
            "the file is truncated: its header counts %1 records, the file holds %2");
    case Id::UncountedRecords:
        return QStringLiteral("the file holds more records than its header counts (%1)");
    case Id::MemoNotFound:
        return QStringLiteral("memo file not found");
    case Id::MemoNotOpened:
        return QStringLiteral("cannot open the memo file: %1");
    case Id::MemoNotWritable:
        return QStringLiteral("the memo file cannot be written: %1");
    case Id::MemoNoHeader:
        return QStringLiteral("the memo file has no whole header block");
    case Id::MemoShorter:
        return QStringLiteral("the memo file is shorter than its header says (next free block %1)");
    case Id::RecordMemoPointer:
        return QStringLiteral("record %1 has an unreadable memo pointer");
    case Id::RecordPastMemo:
        return QStringLiteral("record %1 points past the end of the memo file");
    // Sharing a block matters because a memo can be rewritten in place, which would change the
    // text of both records.
    case Id::SharedMemoBlock:
        return QStringLiteral("records %1 and %2 point to the same memo block %3");
    case Id::MemoNoEndMark:
        return QStringLiteral("the memo at block %1 has no end mark");
    case Id::WriteFailed:
        return QStringLiteral("write failed: %1");
    case Id::MemoBlockPastEnd:
        return QStringLiteral("memo block %1 lies past the end of the memo file");
    // With 5 and 8, the memo at block 5 owns blocks 5 to 7 and no end mark was found in them.
    case Id::MemoNoEndMarkBefore:
        return QStringLiteral(
            "the memo at block %1 has no end mark before block %2, where the next memo starts");
    // Reading a memo stops at its first 0x1A, so a text holding that byte would come back cut
    // short.
    case Id::MemoByte1A:
        return QStringLiteral("a memo text cannot hold the byte 0x1A");
    case Id::MemoFull:
        return QStringLiteral("the memo file is full");
    }
    // Reached only by an id without a case above; the caller then gets a null string.
    return {};
}

} // namespace

QString text(Id id)
{
    // An empty std::function throws when called, hence the test before the call.
    const QString given = lookup() ? lookup()(id) : QString();
    // An installed function may cover just some ids: an empty answer selects the built-in wording
    // for that one.
    return given.isEmpty() ? own(id) : given;
}

// Replaces whatever was installed before; passing an empty function brings back the built-in
// texts.
void setLookup(std::function<QString(Id)> installed)
{
    lookup() = std::move(installed);
}

} // namespace DbfTexts
