#include "descriptions/DescriptionTable.h"

#include "common/MessageTable.h"
#include "descriptions/TablePairReplacement.h"
#include "descriptions/dbase/DbfTable.h"
#include "descriptions/dbase/DbfUpper.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/IniLine.h"
#include "document/IniNode.h"
#include "document/KeyKind.h"
#include "platform/PathResolver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <system_error>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = QLatin1String(Descriptions::KeyField);
const QString kText = QLatin1String(Descriptions::TextField);
const QString kExpression = QLatin1String(Descriptions::KeyExpression);

// Building leaves the cursor on the first record, and reports false for an empty table too.
bool buildIndex(DbfDataset &dataset, const QString &name)
{
    return dataset.buildIndex(name, kExpression) || dataset.errorString().isEmpty();
}

bool appendRecord(DbfDataset &dataset, const QByteArray &key, const QByteArray &text)
{
    if (!dataset.append() || !dataset.setFieldText(kKey, key) || !dataset.writeMemo(kText, text) ||
        !dataset.post()) {
        // Nothing half-made stays pending; cancelling keeps the reason.
        dataset.cancel();
        return false;
    }
    return true;
}

// The keys a new table gets from the configuration file, in file order.
QByteArrayList keysOfIniFile(const QString &iniFilePath)
{
    // Read the way the tree reads it; a read error keeps the lines read before it, and the tree's
    // own load reports it, so the built-in texts do for the one not shown.
    IniDocument scratch;
    IniFileIo::load(iniFilePath, scratch, MessageTable());
    QByteArrayList keys;
    for (const IniNode *node = scratch.first(); node; node = scratch.next(node)) {
        const QByteArray key = Descriptions::keyOfLine(node->line());
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

bool holdsOnlyPlaceholder(DbfDataset &dataset)
{
    if (!dataset.first() || dataset.eof() ||
        dataset.fieldText(kKey).trimmed() != QByteArray(Descriptions::PlaceholderKey))
        return false;
    return !dataset.next() || dataset.eof();
}

// A memo file whose table is gone would stop the table from being made: it is moved aside,
// never removed, as it may hold the only copy of the texts. Returns the new path, or empty.
QString moveStrayMemo(const QString &tablePath)
{
    const QString memo = DbfTable::memoPathFor(tablePath);
    if (!QFileInfo(memo).isFile())
        return {};
    const QFileInfo info(memo);
    const QString stem =
        info.dir().filePath(info.completeBaseName() + u'.' +
                            QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    QString target = stem + u'.' + info.suffix();
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + u'-' + QString::number(n) + u'.' + info.suffix();
    return QFile::rename(memo, target) ? target : QString();
}

void forget(DbfDataset &dataset)
{
    dataset.close();
    dataset.setFolder(QString());
    dataset.setFileName(QString());
}

} // namespace

namespace Descriptions {

QString tableNameFor(const QString &gameName, const QString &languageCode)
{
    return gameName + u'_' + languageCode + u".dbf"_s;
}

QString knownTextsTableFor(const QString &tableName)
{
    return u"KnownKeys_"_s + tableName;
}

QByteArray comparedKey(QByteArrayView key)
{
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1) == ' ')
        --end;
    return DbfUpper::upper(key.first(end));
}

QString gameDirFor(const QString &programDir, const QString &subDir)
{
    return programDir + subDir;
}

QString withSeparator(const QString &folder)
{
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QByteArray keyOfLine(const IniLine &line)
{
    const QByteArrayView bytes = line.bytes();
    const qsizetype open = bytes.indexOf('[');
    const qsizetype close = bytes.indexOf(']');
    if (open >= 0 && close >= 0)
        return close > open ? bytes.sliced(open + 1, close - open - 1).toByteArray() : QByteArray();
    if (line.isKey())
        return LookupKey(line);
    return QByteArray();
}

} // namespace Descriptions

KnownTexts readKnownTexts(const QString &tablePath)
{
    KnownTexts known;
    if (!QFileInfo(tablePath).isFile())
        return known;
    DbfDataset table;
    table.setFolder(QFileInfo(tablePath).absolutePath() + u'/');
    table.setFileName(QFileInfo(tablePath).fileName());
    if (!table.open())
        return known;
    for (bool more = table.first(); more; more = table.next()) {
        QByteArray text;
        const QByteArray key = Descriptions::comparedKey(table.fieldText(kKey));
        if (!key.isEmpty() && table.readMemo(kText, text) && !text.isEmpty())
            known.insert(key, text);
    }
    return known;
}

bool CreateDescriptionTable(DbfDataset &dataset)
{
    return dataset.createTable({u"klucz;C;48;0"_s, u"tekst;M;10;0"_s});
}

bool FillFromIniFile(DbfDataset &dataset, const QString &iniFilePath, const QByteArray &text,
                     const KnownTexts &known)
{
    if (iniFilePath.isEmpty() || !QFileInfo::exists(iniFilePath))
        return true;
    const QByteArrayList keys = keysOfIniFile(iniFilePath);
    // Each key's shipped text, or the placeholder's.
    std::vector<const QByteArray *> texts;
    texts.reserve(size_t(keys.size()) + 1);
    for (const QByteArray &key : keys) {
        const auto found =
            known.isEmpty() ? known.cend() : known.constFind(Descriptions::comparedKey(key));
        texts.push_back(found != known.cend() ? &found.value() : &text);
    }
    texts.push_back(&text);
    const QByteArray placeholder(Descriptions::PlaceholderKey);
    const int keyField = dataset.fieldNumber(kKey);
    // Written at once: a record per key, one by one, would be millions of small writes.
    return dataset.appendRecords(keys.size() + 1, [&](qsizetype row, int field) {
        if (field != keyField)
            return QByteArrayView(*texts[size_t(row)]);
        return QByteArrayView(row < keys.size() ? keys.at(row) : placeholder);
    });
}

bool FillPlaceholderOnlyTable(DbfDataset &dataset, const QString &iniFilePath,
                              const QByteArray &text, const KnownTexts &known)
{
    if (iniFilePath.isEmpty() || !QFileInfo::exists(iniFilePath) || !holdsOnlyPlaceholder(dataset))
        return true;
    const QByteArrayList keys = keysOfIniFile(iniFilePath);
    if (keys.isEmpty())
        return true;
    // The user may have written the placeholder's text already.
    QByteArray placeholderText;
    if (!dataset.readMemo(kText, placeholderText))
        return false;
    // The placeholder's record takes the first key, so that record order stays that of a table
    // made from the file: its lines first, the placeholder last.
    const auto textOf = [&](const QByteArray &key) {
        return known.value(Descriptions::comparedKey(key), text);
    };
    if (!dataset.edit() || !dataset.setFieldText(kKey, keys.first()) ||
        !dataset.writeMemo(kText, textOf(keys.first())) || !dataset.post()) {
        dataset.cancel();
        return false;
    }
    for (qsizetype i = 1; i < keys.size(); ++i) {
        if (!appendRecord(dataset, keys.at(i), textOf(keys.at(i))))
            return false;
    }
    return appendRecord(dataset, QByteArray(Descriptions::PlaceholderKey), placeholderText);
}

bool AddPlaceholderRecord(DbfDataset &dataset, const QByteArray &text)
{
    return appendRecord(dataset, QByteArray(Descriptions::PlaceholderKey), text);
}

QByteArrayList readDescriptionText(DbfDataset &dataset, bool *readFailed)
{
    *readFailed = false;
    QByteArray text;
    if (!dataset.readMemo(kText, text)) {
        *readFailed = true;
        return {};
    }
    if (text.isEmpty())
        return {};
    return {text};
}

DescriptionTables::OpenResult
DescriptionTables::TabelaOpisowKluczy(QString &gameDir, const QString &iniFilePath,
                                      const QByteArray &descriptionText)
{
    wait();
    return openTables(gameDir, iniFilePath, descriptionText);
}

DescriptionTables::OpenResult DescriptionTables::openTables(QString &gameDir,
                                                            const QString &iniFilePath,
                                                            const QByteArray &descriptionText)
{
    OpenResult result;
    if (m_tableName.trimmed().isEmpty())
        return result;
    result.attempted = true;

    forget(m_active);
    forget(m_temp);
    gameDir = resolvedGameDir(gameDir);

    m_uwagi.dropIndexes();
    m_uwagi.close();
    m_uwagi.setFolder(gameDir);
    m_uwagi.setFileName(m_tableName);

    // A merge or restore stopped half way is completed, or thrown away, before anything reads.
    const QString existing = PathResolver::resolve(m_uwagi.tablePath());
    if (const QString error =
            TablePairReplacement::finish(existing.isEmpty() ? m_uwagi.tablePath() : existing);
        !error.isEmpty())
        result.problems.append(error);
    // A table copied from Windows may differ from its name in letter case only.
    const QString resolved = PathResolver::resolve(m_uwagi.tablePath());
    if (!resolved.isEmpty() && QFileInfo(resolved).isFile()) {
        m_uwagi.setFolder(Descriptions::withSeparator(QFileInfo(resolved).absolutePath()));
        m_uwagi.setFileName(QFileInfo(resolved).fileName());
    } else {
        if (!QFileInfo(gameDir).isDir())
            QDir().mkdir(gameDir);
        result.movedMemo = moveStrayMemo(m_uwagi.tablePath());
        if (!CreateDescriptionTable(m_uwagi)) {
            // Its reason says more than the failed opening that follows would.
            result.problems.append(m_uwagi.errorString());
            return result;
        }
        if (!FillFromIniFile(m_uwagi, iniFilePath, descriptionText, knownTexts()))
            result.problems.append(m_uwagi.errorString());
    }

    if (!m_uwagi.open()) {
        result.problems.append(m_uwagi.errorString());
        return result;
    }
    if (!buildIndex(m_uwagi, u"UwagiSet.cdx"_s)) {
        result.problems.append(m_uwagi.errorString());
        return result;
    }
    if (m_uwagi.isReadOnly()) {
        // Nothing is written into a table found damaged, the placeholder neither.
        result.problems.append(m_uwagi.readOnlyReason());
    } else if (!m_uwagi.find(QByteArray(Descriptions::PlaceholderKey), true, true) &&
               !AddPlaceholderRecord(m_uwagi, descriptionText)) {
        result.problems.append(m_uwagi.errorString());
    } else {
        const quint32 before = m_uwagi.recordCount();
        if (!FillPlaceholderOnlyTable(m_uwagi, iniFilePath, descriptionText, knownTexts()) ||
            (m_uwagi.recordCount() != before && !buildIndex(m_uwagi, u"UwagiSet.cdx"_s)))
            result.problems.append(m_uwagi.errorString());
    }

    m_active.close();
    m_active.setFolder(m_uwagi.folder());
    m_active.setFileName(m_uwagi.fileName());
    if (!m_active.open() || !buildIndex(m_active, u"ActiveSet.cdx"_s)) {
        result.problems.append(m_active.errorString());
        m_active.close();
    }
    return result;
}

DescriptionTables::~DescriptionTables()
{
    wait();
}

QString DescriptionTables::resolvedGameDir(const QString &gameDir)
{
    const QString folder = Descriptions::withSeparator(gameDir);
    // A game folder copied from Windows may differ from the games list in letter case only.
    const QString resolved = PathResolver::resolve(folder);
    if (!resolved.isEmpty() && QFileInfo(resolved).isDir())
        return Descriptions::withSeparator(resolved);
    return folder;
}

void DescriptionTables::startOpening(const QString &gameDir, const QString &iniFilePath,
                                     const QByteArray &descriptionText)
{
    wait();
    const auto open = [this, gameDir, iniFilePath, descriptionText] {
        QString folder = gameDir;
        m_opened = openTables(folder, iniFilePath, descriptionText);
    };
    try {
        m_opening = std::thread(open);
    } catch (const std::system_error &) {
        open();
    }
}

std::optional<DescriptionTables::OpenResult> DescriptionTables::takeOpening()
{
    wait();
    return std::exchange(m_opened, std::nullopt);
}

const KnownTexts &DescriptionTables::knownTexts()
{
    const QString path = m_knownFolder.isEmpty()
                             ? QString()
                             : Descriptions::withSeparator(m_knownFolder) +
                                   Descriptions::knownTextsTableFor(m_tableName);
    if (path != m_knownPath) {
        m_knownPath = path;
        m_known = path.isEmpty() ? KnownTexts() : readKnownTexts(path);
    }
    return m_known;
}

void DescriptionTables::closeTables()
{
    wait();
    m_active.close();
    m_uwagi.dropIndexes();
    m_uwagi.close();
}

std::optional<bool> DescriptionTables::find(const QByteArray &lookupKey)
{
    wait();
    if (!m_active.isOpen())
        return std::nullopt;
    const bool found = m_active.find(lookupKey, false, false);
    if (!found && !m_active.errorString().isEmpty())
        return std::nullopt;
    // The last record in key order is the placeholder only while no key sorts after "{"
    // (Polish capitals, "|", "}", "~" do); typing would then overwrite that key's text.
    if (!found && !m_active.find(QByteArray(Descriptions::PlaceholderKey), true, false) &&
        !m_active.errorString().isEmpty())
        return std::nullopt;
    return found;
}
