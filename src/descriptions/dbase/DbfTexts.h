#pragma once

#include <QString>
#include <functional>

// The engine's reasons. The program hands in the texts of the interface language; until it does,
// and wherever the engine runs alone, they are its own English ones.
namespace DbfTexts {

enum class Id
{
    CloseBeforeCreate,
    NoRecordNumber,
    NoIndex,
    NoRecordToEdit,
    UnknownField,
    NoCurrentRecord,
    FileRecordMemoPointer,
    TableReadOnly,
    DatasetNotOpen,
    NotEditing,
    NotMemoField,
    IsMemoField,
    VersionDbase4,
    VersionFoxPro,
    VersionVisualFoxPro,
    VersionUnknown,
    HeaderTooShort,
    UnknownVersion,
    HeaderPastEnd,
    NoFieldEndMark,
    HeaderCutsField,
    FieldNoName,
    MemoFieldLength,
    NoFields,
    HeaderMismatch,
    RecordTooShort,
    FieldTwice,
    FieldListEmpty,
    FieldsTooLong,
    TableNotFound,
    TableExists,
    TableNotCreated,
    MemoNotCreated,
    TableNotOpened,
    TableNotWritable,
    TableNotRead,
    Truncated,
    UncountedRecords,
    MemoNotFound,
    MemoNotOpened,
    MemoNotWritable,
    MemoNoHeader,
    MemoShorter,
    RecordMemoPointer,
    RecordPastMemo,
    SharedMemoBlock,
    MemoNoEndMark,
    WriteFailed,
    MemoBlockPastEnd,
    MemoNoEndMarkBefore,
    MemoByte1A,
    MemoFull,
};

QString text(Id id);
// Asked at every text, so a change of language reaches the next reason at once.
void setLookup(std::function<QString(Id)> lookup);

} // namespace DbfTexts
