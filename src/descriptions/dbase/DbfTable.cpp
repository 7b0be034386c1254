#include "descriptions/dbase/DbfTable.h"

#include "descriptions/dbase/DbfTexts.h"
#include "descriptions/dbase/DbfThreads.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Registry = QHash<QString, std::weak_ptr<DbfTable>>;

// Open tables by canonical path; single-threaded like the rest of the program.
Registry &registry()
{
    static Registry tables;
    return tables;
}

constexpr qint64 kBlock = DbfFormat::kMemoBlockSize;

// Unbuffered, so a failed write leaves nothing behind in a buffer to land later elsewhere.
constexpr QIODevice::OpenMode kReadWrite = QIODevice::ReadWrite | QIODevice::Unbuffered;
constexpr QIODevice::OpenMode kReadOnly = QIODevice::ReadOnly | QIODevice::Unbuffered;

// A write cut short by a full disk or a size limit leaves Qt with no reason ("Unknown error");
// the system's is in errno, cleared before the write.
QString writeFailure(const QFile &file, int savedErrno)
{
    return savedErrno != 0 ? qt_error_string(savedErrno) : file.errorString();
}

// Removes a file this program just made. QFile::remove() keeps a file whose buffered bytes it
// cannot flush on closing, which is just the case after a full disk.
void discard(QFile &file)
{
    file.close();
    QFile::remove(file.fileName());
}

// Reads the whole of an open file. A large one is read in parts on a few threads, each through
// a handle of its own, so that the copying and the new memory's first touches are shared out; a
// part that cannot be read so, or a file another handle sees with another size, is read again
// through the open handle alone.
QByteArray readWhole(QFile &file)
{
    constexpr qint64 kInParts = 8 << 20;
    const qint64 size = file.size();
    const unsigned threads = size >= kInParts ? DbfThreads::threadsAtMost() : 1;
    if (threads == 1 || size > std::numeric_limits<qsizetype>::max())
        return file.readAll();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    std::atomic<bool> failed = false;
    DbfThreads::run(threads, [&](unsigned t) {
        const qint64 from = size * t / threads;
        const qint64 length = size * (t + 1) / threads - from;
        QFile own(file.fileName());
        QFile &part = t == 0 ? file : own;
        if ((t != 0 &&
             (!own.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || own.size() != size)) ||
            !part.seek(from) || part.read(bytes.data() + from, length) != length)
            failed = true;
    });
    if (failed) {
        file.seek(0);
        return file.readAll();
    }
    return bytes;
}

// Rounds up: 0 bytes take no block, 512 take one, 513 take two.
qint64 blocksFor(qint64 bytes)
{
    return (bytes + kBlock - 1) / kBlock;
}

} // namespace

DbfTable::~DbfTable()
{
    // The last owner is gone when this runs, so this table's own weak pointer has expired and the
    // sweep drops its entry with any other dead ones.
    Registry &tables = registry();
    for (auto it = tables.begin(); it != tables.end();) {
        if (it.value().expired())
            it = tables.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<DbfTable> DbfTable::open(const QString &dbfPath, QString *error)
{
    const QFileInfo info(dbfPath);
    if (!info.isFile()) {
        *error = DbfTexts::text(DbfTexts::Id::TableNotFound).arg(QDir::toNativeSeparators(dbfPath));
        return nullptr;
    }
    const QString key = info.canonicalFilePath();
    if (std::shared_ptr<DbfTable> shared = registry().value(key).lock())
        return shared;
    std::shared_ptr<DbfTable> table(new DbfTable);
    if (!table->load(key, error))
        return nullptr;
    registry().insert(key, table);
    return table;
}

bool DbfTable::create(const QString &dbfPath, const QList<DbfField> &fields, QString *error)
{
    const QString memoPath = memoPathFor(dbfPath);
    bool memo = false;
    for (const DbfField &f : fields)
        memo = memo || f.type == 'M';
    if (QFileInfo::exists(dbfPath) || (memo && QFileInfo::exists(memoPath))) {
        *error = DbfTexts::text(DbfTexts::Id::TableExists).arg(QDir::toNativeSeparators(dbfPath));
        return false;
    }
    QFile dbf(dbfPath);
    const QByteArray table = DbfFormat::newTable(fields, QDate::currentDate());
    errno = 0;
    if (!dbf.open(QIODevice::WriteOnly | QIODevice::NewOnly) || dbf.write(table) != table.size() ||
        !dbf.flush()) {
        *error = DbfTexts::text(DbfTexts::Id::TableNotCreated)
                     .arg(QDir::toNativeSeparators(dbfPath), writeFailure(dbf, errno));
        if (dbf.isOpen())
            discard(dbf);
        return false;
    }
    dbf.close();
    if (!memo)
        return true;
    QFile dbt(memoPath);
    const QByteArray memoFile = DbfFormat::newMemoFile();
    errno = 0;
    if (!dbt.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        dbt.write(memoFile) != memoFile.size() || !dbt.flush()) {
        *error = DbfTexts::text(DbfTexts::Id::MemoNotCreated)
                     .arg(QDir::toNativeSeparators(memoPath), writeFailure(dbt, errno));
        if (dbt.isOpen())
            discard(dbt);
        discard(dbf); // made above, so ours to take back
        return false;
    }
    return true;
}

QString DbfTable::memoPathFor(const QString &dbfPath)
{
    const QFileInfo info(dbfPath);
    const QString suffix = info.suffix();
    // The last comparison rules out a suffix without letters, which equals both of its case forms.
    // "DBF" leads to ".DBT", "dbf" and "Dbf" to ".dbt".
    const bool upper =
        !suffix.isEmpty() && suffix == suffix.toUpper() && suffix != suffix.toLower();
    const QString name = info.completeBaseName() + (upper ? u".DBT"_s : u".dbt"_s);
    const QDir dir = info.dir();
    if (dir.exists(name))
        return dir.filePath(name);
    // Tables made on Windows do not agree on the letter case of the extension.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // With no match the path is still returned: create() makes the file there, and loadMemoFile()
    // reports it missing.
    return dir.filePath(name);
}

bool DbfTable::isDeleted(quint32 recno) const
{
    // Only a blank flag marks a live record; readers skip any other byte as well.
    return record(recno)[0] != DbfFormat::kLiveFlag;
}

bool DbfTable::load(const QString &path, QString *error)
{
    m_path = path;
    m_dbf.setFileName(path);
    if (!m_dbf.open(kReadWrite)) {
        const QString why = m_dbf.errorString();
        if (!m_dbf.open(kReadOnly)) {
            *error = describe(
                path, DbfTexts::text(DbfTexts::Id::TableNotOpened).arg(m_dbf.errorString()));
            return false;
        }
        setReadOnly(describe(path, DbfTexts::text(DbfTexts::Id::TableNotWritable).arg(why)));
    }
    QByteArray bytes = readWhole(m_dbf);
    if (m_dbf.error() != QFileDevice::NoError) {
        *error =
            describe(path, DbfTexts::text(DbfTexts::Id::TableNotRead).arg(m_dbf.errorString()));
        return false;
    }
    QString problem;
    std::optional<DbfHeader> header = DbfFormat::parseHeader(bytes, &problem);
    if (!header) {
        *error = describe(path, problem);
        return false;
    }
    m_header = *header;
    const qint64 dataBytes = bytes.size() - m_header.headerLength;
    const qint64 counted = qint64(m_header.recordCount) * m_header.recordLength;
    if (dataBytes < counted) {
        *error = describe(path, DbfTexts::text(DbfTexts::Id::Truncated)
                                    .arg(m_header.recordCount)
                                    .arg(dataBytes / m_header.recordLength));
        return false;
    }
    // Bytes after the counted records other than the end mark are a record that was written
    // without being counted (an append cut short, or another tool): readable, but an append
    // would overwrite it.
    if (dataBytes - counted >= m_header.recordLength &&
        bytes[m_header.headerLength + counted] != DbfFormat::kEndOfFile) {
        setReadOnly(describe(
            path, DbfTexts::text(DbfTexts::Id::UncountedRecords).arg(m_header.recordCount)));
    }
    // Moved down in place: a copy would hold the records twice for a moment.
    m_records = std::move(bytes);
    m_records.truncate(m_header.headerLength + counted);
    m_records.remove(0, m_header.headerLength);
    if (m_header.hasMemo() && !loadMemoFile(error))
        return false;
    return true;
}

bool DbfTable::loadMemoFile(QString *error)
{
    const QString memoPath = memoPathFor(m_path);
    if (!QFileInfo(memoPath).isFile()) {
        *error = describe(memoPath, DbfTexts::text(DbfTexts::Id::MemoNotFound));
        return false;
    }
    m_dbt.setFileName(memoPath);
    const QIODevice::OpenMode mode = isWritable() ? kReadWrite : kReadOnly;
    if (!m_dbt.open(mode)) {
        const QString why = m_dbt.errorString();
        if (!m_dbt.open(kReadOnly)) {
            *error = describe(memoPath,
                              DbfTexts::text(DbfTexts::Id::MemoNotOpened).arg(m_dbt.errorString()));
            return false;
        }
        setReadOnly(describe(memoPath, DbfTexts::text(DbfTexts::Id::MemoNotWritable).arg(why)));
    }
    m_memoSize = m_dbt.size();
    const QByteArray head = m_dbt.read(kBlock);
    if (head.size() < kBlock) {
        setReadOnly(describe(memoPath, DbfTexts::text(DbfTexts::Id::MemoNoHeader)));
    } else {
        m_nextFreeBlock = DbfFormat::readUint32Le(head);
        if (m_nextFreeBlock > blocksFor(m_memoSize)) {
            setReadOnly(
                describe(memoPath, DbfTexts::text(DbfTexts::Id::MemoShorter).arg(m_nextFreeBlock)));
        }
    }
    checkMemoPointers();
    return true;
}

// Memo pointers past the end of the memo file, or a last memo cut off before its end mark, mean
// the memo file lost its tail: a new memo written there would pass for the lost ones. Two
// records on one block would share every edit. The end marks of the other memos are looked for
// when they are read, within their own blocks, so opening reads no memo text but the last.
void DbfTable::checkMemoPointers()
{
    // Large tables are read in parts on a few threads; the first problem in record order is
    // the one reported, as a single pass would find it.
    struct Part
    {
        std::vector<std::pair<quint32, quint32>> used; // block, record
        quint32 problemRecord = 0;
        DbfTexts::Id problem = DbfTexts::Id::RecordMemoPointer;
    };
    std::vector<const DbfField *> memoFields;
    for (const DbfField &f : std::as_const(m_header.fields)) {
        if (f.type == 'M')
            memoFields.push_back(&f);
    }
    const quint32 count = m_header.recordCount;
    const unsigned threads = DbfThreads::threadsFor(count);
    std::vector<Part> parts(threads);
    DbfThreads::run(threads, [&](unsigned t) {
        Part &part = parts[t];
        const auto [from, to] = DbfThreads::rangeOf(count, t, threads);
        part.used.reserve(size_t(to - from + 1) * memoFields.size());
        for (quint32 recno = from; recno <= to; ++recno) {
            const QByteArrayView rec = record(recno);
            for (const DbfField *f : memoFields) {
                const std::optional<quint32> block =
                    DbfFormat::parseMemoPointer(rec.sliced(f->offset, f->length));
                const bool past = block && qint64(*block) * kBlock >= m_memoSize && *block != 0;
                if ((!block || past) && part.problemRecord == 0) {
                    part.problemRecord = recno;
                    part.problem =
                        past ? DbfTexts::Id::RecordPastMemo : DbfTexts::Id::RecordMemoPointer;
                } else if (block && !past && *block != 0) {
                    part.used.emplace_back(*block, recno);
                }
            }
        }
    });
    for (const Part &part : parts) {
        if (part.problemRecord != 0) {
            setReadOnly(
                describe(m_dbt.fileName(), DbfTexts::text(part.problem).arg(part.problemRecord)));
            break;
        }
    }
    size_t total = 0;
    // A table the program wrote has its blocks in record order already, each once.
    bool ascending = true;
    quint32 previous = 0;
    for (const Part &part : parts) {
        total += part.used.size();
        for (auto it = part.used.cbegin(); ascending && it != part.used.cend(); ++it) {
            ascending = it->first > previous;
            previous = it->first;
        }
    }
    if (total == 0)
        return;
    m_usedBlocks.reserve(total);
    if (ascending) {
        for (const Part &part : parts) {
            for (const auto &[block, recno] : part.used)
                m_usedBlocks.push_back(block);
        }
    } else {
        std::vector<std::pair<quint32, quint32>> used = std::move(parts[0].used);
        used.reserve(total);
        for (unsigned t = 1; t < threads; ++t)
            used.insert(used.end(), parts[t].used.begin(), parts[t].used.end());
        std::sort(used.begin(), used.end());
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (i > 0 && used[i].first == used[i - 1].first) {
                setReadOnly(describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::SharedMemoBlock)
                                                           .arg(used[i - 1].second)
                                                           .arg(used[i].second)
                                                           .arg(used[i].first)));
                continue;
            }
            m_usedBlocks.push_back(used[i].first);
        }
    }
    const quint32 highest = m_usedBlocks.back();
    m_dbt.seek(qint64(highest) * kBlock);
    const QByteArray tail = m_dbt.readAll();
    if (!tail.contains(DbfFormat::kEndOfFile)) {
        setReadOnly(
            describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::MemoNoEndMark).arg(highest)));
    }
}

std::optional<qint64> DbfTable::ownedEnd(quint32 block) const
{
    // With blocks 2 and 5 in use, the memo at 2 may reach up to byte 2560, and the one at 5 gets
    // nullopt, as no memo follows it.
    const auto next = std::upper_bound(m_usedBlocks.begin(), m_usedBlocks.end(), block);
    if (next == m_usedBlocks.end())
        return std::nullopt;
    return qint64(*next) * kBlock;
}

void DbfTable::claimBlock(quint32 block)
{
    const auto at = std::lower_bound(m_usedBlocks.begin(), m_usedBlocks.end(), block);
    if (at == m_usedBlocks.end() || *at != block)
        m_usedBlocks.insert(at, block);
}

void DbfTable::setReadOnly(const QString &reason)
{
    if (m_readOnlyReason.isEmpty())
        m_readOnlyReason = reason;
}

QString DbfTable::describe(const QString &file, const QString &problem) const
{
    // Both arguments go in at once, so a "%2" within a file name is not taken for a placeholder.
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(file), problem);
}

bool DbfTable::refuseWrite(QString *error) const
{
    if (isWritable())
        return false;
    *error = DbfTexts::text(DbfTexts::Id::TableReadOnly).arg(m_readOnlyReason);
    return true;
}

bool DbfTable::writeAt(QFile &file, qint64 pos, QByteArrayView bytes, QString *error)
{
    if (m_holding) {
        QByteArray &image = &file == &m_dbf ? m_heldDbf : m_heldDbt;
        // A write past the end leaves a hole, which reads as zeros.
        if (pos > image.size())
            image.append(QByteArray(pos - image.size(), '\0'));
        if (pos + bytes.size() > image.size())
            image.resize(pos + bytes.size());
        std::copy(bytes.begin(), bytes.end(), image.begin() + pos);
        return true;
    }
    errno = 0;
    if (!file.seek(pos) || file.write(bytes.data(), bytes.size()) != bytes.size() ||
        !file.flush()) {
        *error = describe(file.fileName(),
                          DbfTexts::text(DbfTexts::Id::WriteFailed).arg(writeFailure(file, errno)));
        return false;
    }
    return true;
}

bool DbfTable::appendRecord(const QByteArray &bytes, quint32 *recno, QString *error)
{
    Q_ASSERT(bytes.size() == m_header.recordLength);
    if (refuseWrite(error))
        return false;
    const quint32 count = m_header.recordCount + 1;
    const qint64 pos = m_header.headerLength + qint64(m_header.recordCount) * m_header.recordLength;
    // Record and end mark first, then the count that makes the record part of the table.
    if (!writeAt(m_dbf, pos, bytes + DbfFormat::kEndOfFile, error) ||
        !writeAt(m_dbf, 1, today() + DbfFormat::uint32Le(count), error)) {
        // An uncounted record left before the end mark would make the next open take the table
        // for damaged; the mark goes back where it was.
        QString ignored;
        writeAt(m_dbf, pos, QByteArrayView(&DbfFormat::kEndOfFile, 1), &ignored);
        return false;
    }
    m_records.append(bytes);
    m_header.recordCount = count;
    m_sharedIndex.reset();
    *recno = count;
    return true;
}

bool DbfTable::appendRecords(qsizetype count, const FieldText &textOf, QString *error)
{
    if (refuseWrite(error))
        return false;
    if (count == 0)
        return true;
    if (!m_holding && isPristine())
        return writeAnew(count, textOf, error);
    // As a dataset posts them: the memos first, then the record.
    const QList<DbfField> fields = m_header.fields;
    QByteArray record(m_header.recordLength, ' ');
    for (qsizetype row = 0; row < count; ++row) {
        record.fill(' ');
        for (int i = 0; i < fields.size(); ++i) {
            const DbfField &f = fields[i];
            if (f.type != 'M') {
                DbfFormat::putField(f, textOf(row, i), record.data());
                continue;
            }
            const std::optional<quint32> block = writeMemo(0, textOf(row, i).toByteArray(), error);
            if (!block)
                return false;
            record.replace(f.offset, f.length, DbfFormat::formatMemoPointer(*block));
        }
        quint32 recno = 0;
        if (!appendRecord(record, &recno, error))
            return false;
    }
    return true;
}

// Just made: no record, nothing after the header but the end mark, no memo block handed out.
bool DbfTable::isPristine()
{
    if (m_header.recordCount != 0 || m_dbf.size() != m_header.headerLength + 1)
        return false;
    return !m_header.hasMemo() ||
           (m_memoSize == kBlock && m_nextFreeBlock == 1 && m_usedBlocks.empty());
}

bool DbfTable::writeAnew(qsizetype count, const FieldText &textOf, QString *error)
{
    const QList<DbfField> fields = m_header.fields;
    const bool memo = m_header.hasMemo();
    // The memo file's header, written first, counts every block: the texts are seen twice.
    qint64 blocks = 0;
    for (qsizetype row = 0; row < count; ++row) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].type != 'M')
                continue;
            const QByteArrayView text = textOf(row, i);
            if (text.contains(DbfFormat::kEndOfFile)) {
                *error = describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::MemoByte1A));
                return false;
            }
            if (!text.isEmpty())
                blocks += blocksFor(text.size() + 2);
        }
    }
    if (1 + blocks > 0xFFFFFFFFll || quint64(count) > 0xFFFFFFFFull) {
        *error = describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::MemoFull));
        return false;
    }
    const auto readHead = [&](QFile &file, qint64 size, QByteArray *head) {
        if (file.seek(0))
            *head = file.read(size);
        return head->size() == size;
    };
    QByteArray dbfHead;
    QByteArray dbtHead;
    if (!readHead(m_dbf, m_header.headerLength, &dbfHead)) {
        *error = describe(m_dbf.fileName(),
                          DbfTexts::text(DbfTexts::Id::TableNotRead).arg(m_dbf.errorString()));
        return false;
    }
    if (memo && !readHead(m_dbt, kBlock, &dbtHead)) {
        *error = describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::MemoNoHeader));
        return false;
    }
    dbfHead.replace(
        1, 7, DbfFormat::dateBytes(QDate::currentDate()) + DbfFormat::uint32Le(quint32(count)));

    SafeSave dbf(m_dbf.fileName());
    SafeSave dbt(memo ? m_dbt.fileName() : QString());
    const auto failed = [&](SafeSave &file, const QString &path) {
        *error = describe(path, DbfTexts::text(DbfTexts::Id::WriteFailed).arg(file.errorString()));
        return false;
    };
    if (!dbf.open())
        return failed(dbf, m_dbf.fileName());
    if (memo && !dbt.open())
        return failed(dbt, m_dbt.fileName());

    constexpr qsizetype kChunk = 1 << 20;
    QByteArray records = dbfHead;
    QByteArray texts;
    if (memo) {
        texts = dbtHead;
        texts.replace(0, 4, DbfFormat::uint32Le(quint32(1 + blocks)));
    }
    records.reserve(kChunk + m_header.recordLength + 1);
    texts.reserve(kChunk + 64 * kBlock);
    quint32 next = 1;
    for (qsizetype row = 0; row < count; ++row) {
        const qsizetype at = records.size();
        records.resize(at + m_header.recordLength);
        char *record = records.data() + at;
        record[0] = DbfFormat::kLiveFlag;
        for (int i = 0; i < fields.size(); ++i) {
            const DbfField &f = fields[i];
            const QByteArrayView text = textOf(row, i);
            if (f.type != 'M') {
                DbfFormat::putField(f, text, record);
                continue;
            }
            char *pointer = record + f.offset;
            std::fill(pointer, pointer + f.length, ' ');
            if (text.isEmpty())
                continue;
            // The block number right-aligned, as formatMemoPointer() gives it.
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, next).ptr;
            std::copy(digits, end, pointer + f.length - (end - digits));
            const qint64 used = blocksFor(text.size() + 2);
            texts.append(text);
            texts.append(2, DbfFormat::kEndOfFile);
            texts.append(used * kBlock - text.size() - 2, '\0');
            next += quint32(used);
        }
        if (records.size() >= kChunk) {
            if (!dbf.write(records))
                return failed(dbf, m_dbf.fileName());
            records.resize(0);
        }
        if (texts.size() >= kChunk) {
            if (!dbt.write(texts))
                return failed(dbt, m_dbt.fileName());
            texts.resize(0);
        }
    }
    records.append(DbfFormat::kEndOfFile);
    if (!dbf.write(records) || !dbf.sync())
        return failed(dbf, m_dbf.fileName());
    if (memo && (!dbt.write(texts) || !dbt.sync()))
        return failed(dbt, m_dbt.fileName());
    // The memo file first: its blocks alone, beside the empty table, are no damage.
    if (memo && !dbt.commit())
        return failed(dbt, m_dbt.fileName());
    if (!dbf.commit()) {
        failed(dbf, m_dbf.fileName());
        QString ignored;
        reload(&ignored);
        return false;
    }
    return reload(error);
}

bool DbfTable::reload(QString *error)
{
    m_dbf.close();
    m_dbt.close();
    m_header = DbfHeader();
    m_records.clear();
    m_readOnlyReason.clear();
    m_nextFreeBlock = 1;
    m_memoSize = 0;
    m_usedBlocks.clear();
    m_cachedBlock = 0;
    m_cachedMemo.clear();
    m_sharedIndex.reset();
    m_holding = false;
    m_heldDbf.clear();
    m_heldDbt.clear();
    if (load(m_path, error))
        return true;
    setReadOnly(*error);
    return false;
}

bool DbfTable::writeRecord(quint32 recno, const QByteArray &bytes, QString *error)
{
    Q_ASSERT(recno >= 1 && recno <= m_header.recordCount && bytes.size() == m_header.recordLength);
    if (refuseWrite(error))
        return false;
    const qint64 offset = qint64(recno - 1) * m_header.recordLength;
    if (!writeAt(m_dbf, m_header.headerLength + offset, bytes, error) ||
        !writeAt(m_dbf, 1, today(), error))
        return false;
    m_records.replace(offset, bytes.size(), bytes);
    m_changeLog.push_back(recno);
    m_sharedIndex.reset();
    return true;
}

std::optional<QByteArray> DbfTable::readMemo(quint32 block, QString *error)
{
    if (block == 0)
        return QByteArray();
    if (block == m_cachedBlock)
        return m_cachedMemo;
    const qint64 start = qint64(block) * kBlock;
    if (start >= m_memoSize) {
        const QString problem = DbfTexts::text(DbfTexts::Id::MemoBlockPastEnd).arg(block);
        setReadOnly(describe(m_dbt.fileName(), problem));
        *error = describe(m_dbt.fileName(), problem);
        return std::nullopt;
    }
    if (!m_holding && !m_dbt.seek(start)) {
        *error = describe(m_dbt.fileName(), m_dbt.errorString());
        return std::nullopt;
    }
    const std::optional<qint64> next = ownedEnd(block);
    const qint64 end = next ? std::min(*next, m_memoSize) : m_memoSize;
    QByteArray text;
    for (qint64 pos = start; pos < end;) {
        const qint64 wanted = std::min<qint64>(8 * kBlock, end - pos);
        const QByteArray chunk = m_holding ? m_heldDbt.mid(pos, wanted) : m_dbt.read(wanted);
        if (chunk.isEmpty())
            break;
        const qsizetype mark = chunk.indexOf(DbfFormat::kEndOfFile);
        if (mark >= 0) {
            text.append(chunk.first(mark));
            m_cachedBlock = block;
            m_cachedMemo = text;
            return text;
        }
        text.append(chunk);
        pos += chunk.size();
    }
    const QString problem =
        next ? DbfTexts::text(DbfTexts::Id::MemoNoEndMarkBefore).arg(block).arg(*next / kBlock)
             : DbfTexts::text(DbfTexts::Id::MemoNoEndMark).arg(block);
    setReadOnly(describe(m_dbt.fileName(), problem));
    *error = describe(m_dbt.fileName(), problem);
    return std::nullopt;
}

std::optional<quint32> DbfTable::writeMemo(quint32 oldBlock, const QByteArray &text, QString *error)
{
    if (refuseWrite(error))
        return std::nullopt;
    if (text.contains(DbfFormat::kEndOfFile)) {
        *error = describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::MemoByte1A));
        return std::nullopt;
    }
    if (text.isEmpty())
        return quint32(0);
    const QByteArray stored = text + QByteArray(2, DbfFormat::kEndOfFile);
    if (oldBlock != 0) {
        QString ignored;
        const std::optional<QByteArray> old = readMemo(oldBlock, &ignored);
        if (refuseWrite(error))
            return std::nullopt;
        // The old text and its end mark own every block they touch, never past the next memo.
        const qint64 pos = qint64(oldBlock) * kBlock;
        const std::optional<qint64> next = ownedEnd(oldBlock);
        if (old && stored.size() <= blocksFor(old->size() + 1) * kBlock &&
            (!next || pos + stored.size() <= *next)) {
            if (!writeAt(m_dbt, pos, stored, error))
                return std::nullopt;
            m_memoSize = std::max(m_memoSize, pos + stored.size());
            m_cachedBlock = oldBlock;
            m_cachedMemo = text;
            return oldBlock;
        }
    }
    const qint64 block = std::max<qint64>({1, m_nextFreeBlock, blocksFor(m_memoSize)});
    const qint64 blocks = blocksFor(stored.size());
    if (block + blocks > 0xFFFFFFFFll) {
        *error = describe(m_dbt.fileName(), DbfTexts::text(DbfTexts::Id::MemoFull));
        return std::nullopt;
    }
    QByteArray padded = stored;
    padded.append(QByteArray(blocks * kBlock - stored.size(), '\0'));
    // Text first, then the header that hands its blocks out.
    if (!writeAt(m_dbt, block * kBlock, padded, error))
        return std::nullopt;
    m_memoSize = std::max(m_memoSize, (block + blocks) * kBlock);
    if (!writeAt(m_dbt, 0, DbfFormat::uint32Le(quint32(block + blocks)), error))
        return std::nullopt;
    m_nextFreeBlock = quint32(block + blocks);
    claimBlock(quint32(block));
    m_cachedBlock = quint32(block);
    m_cachedMemo = text;
    return quint32(block);
}

QByteArray DbfTable::today() const
{
    // Looking the date up reads the time zone each time; held writes are one change.
    return m_holding ? m_heldDate : DbfFormat::dateBytes(QDate::currentDate());
}

bool DbfTable::holdWrites(QString *error)
{
    if (refuseWrite(error))
        return false;
    if (m_holding)
        return true;
    const auto readWhole = [&](QFile &file, QByteArray *image) {
        if (!file.isOpen())
            return true;
        if (file.seek(0))
            *image = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
        *error = describe(file.fileName(),
                          DbfTexts::text(DbfTexts::Id::TableNotRead).arg(file.errorString()));
        return false;
    };
    if (!readWhole(m_dbf, &m_heldDbf) || !readWhole(m_dbt, &m_heldDbt)) {
        m_heldDbf.clear();
        m_heldDbt.clear();
        return false;
    }
    m_heldDate = DbfFormat::dateBytes(QDate::currentDate());
    m_holding = true;
    return true;
}

bool DbfTable::writeHeld(QString *error)
{
    if (!m_holding)
        return true;
    m_holding = false;
    const QByteArray dbf = std::exchange(m_heldDbf, {});
    const QByteArray dbt = std::exchange(m_heldDbt, {});
    // The memo file first, as every record write does. The images only grew, so writing them
    // from the start gives the bytes the single writes would have left.
    if ((m_dbt.isOpen() && !writeAt(m_dbt, 0, dbt, error)) || !writeAt(m_dbf, 0, dbf, error)) {
        setReadOnly(*error);
        return false;
    }
    return true;
}
