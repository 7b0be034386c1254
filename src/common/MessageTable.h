#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The numbered texts of message boxes, dialog titles and lists. Starts with the built-in Polish
// table; a language file replaces it as a whole. A number never changes its meaning.
class MessageTable
{
public:
    static constexpr int BuiltInCount = 32;

    // The numbers the program reads, by what they say.
    enum Id : int
    {
        NotSaved = 1,
        NoData = 3,
        MemoUnreadable = 4,
        DescriptionFilesMissing = 5,
        OverwriteFile = 6,
        LoadedIsOwnTable = 7,
        // Followed by the table's name and " ?".
        MergeFromTable = 8,
        MergeDone = 9,
        OpenConfigTitle = 10,
        // Followed by the line and " ?".
        DeleteLine = 12,
        SelectKey = 13,
        NotLogical = 14,
        NotWholeNumber = 15,
        NotRealNumber = 16,
        FileExists = 17,
        GameStays = 18,
        DeleteGame = 19,
        SaveChanges = 20,
        ConfigPathDiffers = 21,
        NoConfigFile = 22,
        ExePathDiffers = 23,
        SaveConfigTitle = 24,
        ConfigFileTitle = 25,
        AddToMenu = 26,
        NewLine = 29,
        // The key editor's value kinds.
        KindTextOrNumber = 30,
        KindMusic = 31,
        KindFont = 32,
        DescriptionFileTitle = 33,
        NoDocumentsFolder = 34,
        GameConfigMissing = 35,
        // The program's own additions, after the numbers the table always had.
        UnencodableCharacters = 36,
        UnsavedKeyEdit = 37,
        StrayMemoMoved = 38,
        // After a report template's name, line and fault; after a printer's name.
        ReportTemplateUnreadable = 39,
        ReportNotPrinted = 40,
        // Why the game skips a line: followed by the number of the line that sets the key; by
        // the number and text of the section's first header; or nothing.
        GameSkipsKeySetEarlier = 41,
        GameSkipsRepeatedSection = 42,
        GameSkipsBeforeFirstSection = 43,
        GameSkipsNoEquals = 44,
        // Said of a header the game reads under Wine but Windows does not see.
        WindowsMissesHeader = 45,
        // Followed by the number and text of the line; nothing; the value.
        GameReadsLine = 46,
        GameReadsNoLine = 47,
        GameGetsValue = 48,
        // Followed by the default file's path and " ?"; by a blank and that path.
        CreateFromDefault = 49,
        NoDefaultFile = 50,
        // Followed by a blank and the text looked for in a report.
        ReportTextNotFound = 51,
        // The language editor's: unsaved text, a file that cannot be read (before its name and
        // the reason), a record field holding the separator.
        EditorChangesUnsaved = 52,
        FileUnreadable = 53,
        FieldHoldsSeparator = 54,
        // Followed by a blank and the file's name with the reason.
        DescriptionCopyFailed = 55,
        // Followed by a blank and the backup folder.
        HistoryFull = 56,
        // Followed by a blank and the file's name with the reason.
        BackupFailed = 57,
        // Followed by a blank, the backup's name, a line break and the reason.
        MergeStopped = 58,
        // Followed by the file's path.
        SaveReadOnly = 59,
        SaveOverOtherChange = 60,
        // Followed by the file's path and the reason.
        ConfigBackupFailed = 61,
        // After the path in the path panel.
        ReadOnlyMark = 62,
        // The bar above the tree when another program changed the file.
        ChangedOnDisk = 63,
        ChangedOnDiskUnsaved = 64,
        // The history commands, followed by ": " and the step's name when there is one.
        Undo = 65,
        Redo = 66,
        // The step of a line written back from the key editor.
        KeyEditStep = 67,
        // A second start's, followed by a blank and the file's path.
        NotHandedOver = 68,
        // Before the names of the compared files over the differences list.
        ComparedFirstFile = 69,
        ComparedSecondFile = 70,
        // The bar above the tree when the file was deleted or moved.
        FileGoneFromDisk = 71,
        // Followed by a blank and the file's path.
        ReloadMissing = 72,
        // Followed by a blank and the template's path.
        ReportTemplateMissing = 73,
        // The status bar after a start, followed by a blank and the command.
        GameStarted = 74,
        // The next four are followed by a blank, what is missing or who starts it, a line break and
        // the program's path.
        GameNeedsWine = 75,
        GameNeedsLauncher = 76,
        GameNeedsProtontricks = 77,
        GameStartFromLauncher = 78,
        // Followed by a blank, the command, a line break and the system's reason.
        GameNotStarted = 79,
        // Followed by a blank, the command, its exit code in brackets (a signal as its negative
        // number), a line break and the last of what it wrote.
        GameEndedAtOnce = 80,
        // Followed by a line break and why.
        MergeUnchanged = 81,
        // Followed by the count, a line break and MemoUnreadableKeys.
        MemoUnreadableCount = 82,
        // Followed by the first keys.
        MemoUnreadableKeys = 83,
        // The merge's summary lines, each followed by a count.
        MergeAdded = 84,
        MergeExtended = 85,
        MergeSkippedSame = 86,
        MergeSkippedDefault = 87,
        MergeSkippedEmpty = 88,
        MergeSkippedOwnEmpty = 89,
        MergeSkippedUnreadable = 90,
        // Followed by the backup's path.
        MergeBackup = 91,
        // Followed by the folder.
        NoBackups = 92,
        // Followed by a line break and why.
        RestoreFailed = 93,
        // Followed by the backup's path.
        RestoreDone = 94,
        // Followed by a blank and the count.
        PrintUnreadableMemos = 95,
        // Followed by a line break and the prefixes searched, one on each line.
        PrefixesSearched = 96,
        // Followed by a blank, the file's path, ": " and the reason.
        FileNotRead = 97,
        // Followed by a blank, the file's path, ": " and the reason.
        FileNotWritten = 98,
        // Why a folder or a device is not read.
        NotARegularFile = 99,
        // Followed by a blank and the folder's path.
        FolderNotMade = 100,
        // Followed by the reason.
        SettingsNotSaved = 101,
        // Followed by a line break and the reason.
        SingleCopyUnchecked = 102,
        // Titles of the file dialogs of the game dialog and the key editor.
        BrowseTitle = 103,
        GameIconTitle = 104,
        ChangeGameIconTitle = 105,
        MusicFilesTitle = 106,
        FontFilesTitle = 107,
        // Why a profile file was not changed: a section to rename that is missing or a name in use;
        // a line break in a name or value; a key name that would read as a section or a comment.
        SectionNotRenamed = 108,
        LineBreakInEntry = 109,
        KeyStartsSection = 110,
        KeyStartsComment = 111,
        // Why the lock that keeps a second copy out was not made.
        LockNotPermitted = 112,
        LockNotMade = 113,
        EqualsInKeyName = 114,
        // The description tables' reasons, in the engine's order; %1, %2... stand for the file, the
        // record or the number.
        DbfCloseBeforeCreate = 115,
        DbfNoRecordNumber = 116,
        DbfNoIndex = 117,
        DbfNoRecordToEdit = 118,
        DbfUnknownField = 119,
        DbfNoCurrentRecord = 120,
        DbfFileRecordMemoPointer = 121,
        DbfTableReadOnly = 122,
        DbfDatasetNotOpen = 123,
        DbfNotEditing = 124,
        DbfNotMemoField = 125,
        DbfIsMemoField = 126,
        DbfVersionDbase4 = 127,
        DbfVersionFoxPro = 128,
        DbfVersionVisualFoxPro = 129,
        DbfVersionUnknown = 130,
        DbfHeaderTooShort = 131,
        DbfUnknownVersion = 132,
        DbfHeaderPastEnd = 133,
        DbfNoFieldEndMark = 134,
        DbfHeaderCutsField = 135,
        DbfFieldNoName = 136,
        DbfMemoFieldLength = 137,
        DbfNoFields = 138,
        DbfHeaderMismatch = 139,
        DbfRecordTooShort = 140,
        DbfFieldTwice = 141,
        DbfFieldListEmpty = 142,
        DbfFieldsTooLong = 143,
        DbfTableNotFound = 144,
        DbfTableExists = 145,
        DbfTableNotCreated = 146,
        DbfMemoNotCreated = 147,
        DbfTableNotOpened = 148,
        DbfTableNotWritable = 149,
        DbfTableNotRead = 150,
        DbfTruncated = 151,
        DbfUncountedRecords = 152,
        DbfMemoNotFound = 153,
        DbfMemoNotOpened = 154,
        DbfMemoNotWritable = 155,
        DbfMemoNoHeader = 156,
        DbfMemoShorter = 157,
        DbfRecordMemoPointer = 158,
        DbfRecordPastMemo = 159,
        DbfSharedMemoBlock = 160,
        DbfMemoNoEndMark = 161,
        DbfWriteFailed = 162,
        DbfMemoBlockPastEnd = 163,
        DbfMemoNoEndMarkBefore = 164,
        DbfMemoByte1A = 165,
        DbfMemoFull = 166,
        // Why a description file was not written or copied.
        FileExistsReason = 167,
        TableOrMemoMissing = 168,
        // Why the game skips a line whose section or key no program can ask for.
        GameCannotAskFor = 169,
        // The key editor refuses a key name that would start a section.
        KeyNameStartsSection = 170,
        // A UTF-16 file opened read-only, followed by the characters the code page lacks; why
        // such a file is not saved.
        Utf16ReadOnly = 171,
        Utf16NotSaved = 172,
        // Why a report template cannot be read; %1, %2... stand for what the file holds there.
        TemplateNotReport = 173,
        TemplateEmpty = 174,
        TemplateNoNumberRange = 175,
        TemplateNoNumberMin = 176,
        TemplateNoFlag = 177,
        TemplateNoFont = 178,
        TemplateNoAlignment = 179,
        TemplateUnknownElement = 180,
        TemplateThreeOptions = 181,
        TemplateOptionsCount = 182,
        TemplateFontId = 183,
        TemplateWrongField = 184,
        TemplateNoRoom = 185,
        // Followed by a blank and the encoding's name.
        UnknownEncoding = 186,
        // Followed by a blank and the entry's number.
        NoGamesEntry = 187,
        // Before a blank, the number of the line in a report template, ": " and what is wrong
        // there.
        TemplateLine = 188,
        // Followed by a blank and the file's path.
        FileNotThere = 189,
        // The backup list: its title, its columns, the mark of the file as it was before this
        // program first wrote it, the warning when there is none (followed by the path) and the
        // name of the history's step.
        BackupsTitle = 190,
        BackupDateColumn = 191,
        BackupSizeColumn = 192,
        FirstBackupMark = 193,
        NoFileBackups = 194,
        RestoreBackupStep = 195,
        // Followed by a blank, the handed file's path and " ?".
        HandedFileUnsaved = 196,
        // Followed by a line break and the reason: the places looked at, or the loader's error.
        WindowModuleUnreadable = 197,
    };
    // The program reads numbers 0 to ReadCount - 1.
    static constexpr int ReadCount = 198;

    MessageTable();

    void resetToBuiltIn();
    // The text of a number. A number the active table lacks reads the built-in text (Polish
    // fallbacks from 32 on); any other number reads an empty text.
    QString text(int number) const;
    int count() const { return int(m_entries.size()); }
    const QStringList &entries() const { return m_entries; }

    // The entries in order, each followed by CR LF: the form the translator works on.
    QString toText() const;
    // Rebuilds the table from that form; CR LF, LF or a lone CR ends an entry.
    void replaceFromText(QStringView text);
    void replaceEntries(const QStringList &entries) { m_entries = entries; }

private:
    QStringList m_entries;
};
