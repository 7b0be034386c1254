#pragma once

#include "descriptions/dbase/DbfDataset.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <thread>

class IniLine;

// One record of a description table: the key a description belongs to and its text, both bytes
// in the interface code page.
struct DescriptionRecord
{
    QByteArray klucz;
    QByteArray tekst;
};

namespace Descriptions {
// The key of PlaceholderRecord, shown for every line without a record of its own. Code 123
// sorts after letters and digits, but not after every key a table may hold.
inline constexpr char PlaceholderKey[] = "{";
inline constexpr char KeyField[] = "klucz";
inline constexpr char TextField[] = "tekst";
inline constexpr char KeyExpression[] = "Upper(klucz)";

// game name + "_" + language code + ".dbf"
QString tableNameFor(const QString &gameName, const QString &languageCode);
// ProgramDir + the game's folder, without a separator added.
QString gameDirFor(const QString &programDir, const QString &subDir);
// The folder with a separator at its end.
QString withSeparator(const QString &folder);
// The shipped descriptions for table name X, in the program's DESCRIPTIONS folder.
QString knownTextsTableFor(const QString &tableName);
// The key as a table's index compares it: upper-cased, trailing blanks dropped.
QByteArray comparedKey(QByteArrayView key);
// The key a configuration line gets in a new table: a line holding both brackets gives the text
// between the first "[" and the first "]", any other line holding "=" its LookupKey; empty when
// the line gives no record.
QByteArray keyOfLine(const IniLine &line);
} // namespace Descriptions

// The creation and filling of a description table, as the opening and the repair use them.
// Each returns false with the reason in dataset.errorString().

// Texts a new table starts with in place of the placeholder's, by comparedKey().
using KnownTexts = QHash<QByteArray, QByteArray>;
// The non-empty texts of the table at path; empty when it is missing or cannot be read.
KnownTexts readKnownTexts(const QString &tablePath);

// Writes an empty table pair (key and memo field) for the dataset's folder and file name and
// opens it; never over an existing file.
bool CreateDescriptionTable(DbfDataset &dataset);
// One record per section and key line of the configuration file, in file order, then the
// placeholder; each record holds its known text, or text. A missing file gives only the
// placeholder.
bool FillFromIniFile(DbfDataset &dataset, const QString &iniFilePath, const QByteArray &text,
                     const KnownTexts &known = {});
bool AddPlaceholderRecord(DbfDataset &dataset, const QByteArray &text);
// A table holding nothing but the placeholder (made before the game wrote its configuration
// file) gets the records FillFromIniFile would have made; the placeholder, its text kept, stays
// last. Does nothing while the file does not exist.
bool FillPlaceholderOnlyTable(DbfDataset &dataset, const QString &iniFilePath,
                              const QByteArray &text, const KnownTexts &known = {});

// The current record's description: no entry when it is empty, otherwise one entry with the
// whole text. A memo that cannot be read counts as empty and sets *readFailed.
QByteArrayList readDescriptionText(DbfDataset &dataset, bool *readFailed);

// The datasets on description tables that the main window holds, and the opening of the active
// game's table.
class DescriptionTables
{
public:
    struct OpenResult
    {
        // False when there was no table name to open.
        bool attempted = false;
        // Problems to show the user, in the order they came.
        QStringList problems;
        // A memo file found without its table, moved aside to this path before the table was
        // made anew.
        QString movedMemo;
    };

    DescriptionTables() = default;
    ~DescriptionTables();
    DescriptionTables(const DescriptionTables &) = delete;
    DescriptionTables &operator=(const DescriptionTables &) = delete;

    // Every member but takeOpening() first waits for an opening started with startOpening().

    // The active game's own table in the active language; the target of merging.
    DbfDataset &uwagiSet() { return waited().m_uwagi; }
    // The table the memo shows.
    DbfDataset &activeSet() { return waited().m_active; }
    const DbfDataset &activeSet() const { return waited().m_active; }
    // A loaded description file, or the repaired copy.
    DbfDataset &uwagiTempSet() { return waited().m_temp; }

    const QString &descriptionTableName() const { return waited().m_tableName; }
    // Where the shipped descriptions a new table starts with are looked for.
    void setKnownTextsFolder(const QString &folder) { waited().m_knownFolder = folder; }
    void setDescriptionTableName(const QString &name) { waited().m_tableName = name; }

    // The game folder TabelaOpisowKluczy() opens the table in: with its trailing separator, in
    // the letter case of the disk.
    static QString resolvedGameDir(const QString &gameDir);

    // Opens the active table in UwagiSet and ActiveSet, creating it from the configuration file
    // when it does not exist and adding the placeholder when it lacks one. gameDir gets its
    // trailing separator. Afterwards ActiveSet is open, or closed when the table could not be.
    OpenResult TabelaOpisowKluczy(QString &gameDir, const QString &iniFilePath,
                                  const QByteArray &descriptionText);
    // The same on a thread of its own, so that the caller can read the configuration file
    // meanwhile; the engine's work only, which touches nothing of the window. A thread that
    // cannot be had leaves the work to this one.
    void startOpening(const QString &gameDir, const QString &iniFilePath,
                      const QByteArray &descriptionText);
    // The result of the opening startOpening() began, once it has ended; nothing when none was
    // started since the last call.
    std::optional<OpenResult> takeOpening();
    // Closes the tables of UwagiSet and ActiveSet (before a game's folder is deleted).
    void closeTables();

    // Finds a lookup key in ActiveSet, not exact and without near positioning: true when a key
    // begins with it, false when the cursor went to the placeholder record. Nothing when
    // ActiveSet is closed or the search failed (the reason in activeSet().errorString()).
    std::optional<bool> find(const QByteArray &lookupKey);

private:
    // Read once per table name, when a table is first filled.
    const KnownTexts &knownTexts();
    // TabelaOpisowKluczy() without waiting, for the thread that opens.
    OpenResult openTables(QString &gameDir, const QString &iniFilePath,
                          const QByteArray &descriptionText);
    // This object once no opening runs any more.
    DescriptionTables &waited()
    {
        wait();
        return *this;
    }
    const DescriptionTables &waited() const
    {
        wait();
        return *this;
    }
    void wait() const
    {
        if (m_opening.joinable())
            m_opening.join();
    }

    QString m_tableName;
    QString m_knownFolder;
    QString m_knownPath;
    KnownTexts m_known;
    DbfDataset m_uwagi;
    DbfDataset m_active;
    DbfDataset m_temp;
    // Joined by the first member called after startOpening(), which may be a const one.
    mutable std::thread m_opening;
    std::optional<OpenResult> m_opened;
};
