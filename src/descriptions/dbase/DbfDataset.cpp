/*
 * Keeps a cursor on one record of a dBASE table and buffers at most one pending change to it. A
 * change starts from a whole record's bytes in m_buffer, gathers memo texts apart from them, and
 * reaches the table only in post(). Moves go through toBrowse(), which posts that change, and then
 * set the cursor by record number, either by scanning the table or through the index. Record
 * number 0 means "no record" throughout. The helpers record a failure in m_error, so callers only
 * pass the false on.
 */
#include "descriptions/dbase/DbfDataset.h"

#include "descriptions/dbase/DbfTable.h"
#include "descriptions/dbase/DbfTexts.h"

using namespace Qt::StringLiterals;

DbfDataset::DbfDataset() = default;

DbfDataset::~DbfDataset()
{
    // Posts a pending edit as well; if that fails, the reason is lost with the object.
    close();
}

QString DbfDataset::tablePath() const
{
    if (m_folder.isEmpty())
        return m_fileName;
    if (m_folder.endsWith(u'/') || m_folder.endsWith(u'\\'))
        return m_folder + m_fileName;
    return m_folder + u'/' + m_fileName;
}

bool DbfDataset::open()
{
    m_error.clear();
    if (isOpen())
        return true;
    m_table = DbfTable::open(tablePath(), &m_error);
    if (!m_table)
        return false;
    m_state = State::Browse;
    // The scan starts at record 1. A table without live records still opens, with the cursor on 0
    // and eof set.
    standOn(nextLive(0));
    return true;
}

void DbfDataset::close()
{
    m_error.clear();
    if (!isOpen())
        return;
    // A pending edit is posted; if that fails it is dropped, the reason left in errorString().
    toBrowse();
    cancel();
    m_index.reset();
    m_table.reset();
    m_state = State::Inactive;
    m_recno = 0;
    m_eof = true;
}

bool DbfDataset::isReadOnly() const
{
    return m_table && !m_table->isWritable();
}

QString DbfDataset::readOnlyReason() const
{
    return m_table ? m_table->readOnlyReason() : QString();
}

bool DbfDataset::createTable(const QStringList &fieldList)
{
    m_error.clear();
    if (isOpen())
        return fail(DbfTexts::text(DbfTexts::Id::CloseBeforeCreate));
    const std::optional<QList<DbfField>> fields = DbfFormat::parseFieldList(fieldList, &m_error);
    if (!fields)
        return false;
    if (!DbfTable::create(tablePath(), *fields, &m_error))
        return false;
    return open();
}

bool DbfDataset::buildIndex(const QString &name, const QString &expression)
{
    m_error.clear();
    if (!requireOpen() || !toBrowse())
        return false;
    // Built apart from m_index, so a bad expression leaves the previous index and its order in
    // place.
    std::optional<DbfIndex> index = DbfIndex::make(*m_table, name, expression, &m_error);
    if (!index)
        return false;
    m_index = std::move(index);
    return first();
}

QString DbfDataset::indexName() const
{
    return m_index ? m_index->name() : QString();
}

QString DbfDataset::indexExpression() const
{
    return m_index ? m_index->expression() : QString();
}

void DbfDataset::dropIndexes()
{
    // m_recno is a record number and not a position in the index, so it stays valid without one.
    m_index.reset();
}

bool DbfDataset::first()
{
    return moveToEnd(false);
}

bool DbfDataset::next()
{
    if (!prepareMove())
        return false;
    quint32 target = 0;
    if (m_recno != 0 && m_index) {
        // The position is looked up afresh at each step, because the refresh in prepareMove() may
        // have moved the record. A record that is no longer in the index has no successor and ends
        // the walk.
        const qsizetype pos = m_index->positionOf(m_recno);
        if (pos >= 0 && pos + 1 < m_index->size())
            target = m_index->recordAt(pos + 1);
    } else if (m_recno != 0) {
        target = nextLive(m_recno);
    }
    if (target == 0) {
        // standOn(0) would lose the record; only eof is set, so the cursor stays on the last one.
        m_eof = true;
        return false;
    }
    return standOn(target);
}

bool DbfDataset::last()
{
    return moveToEnd(true);
}

bool DbfDataset::goTo(quint32 recno)
{
    m_error.clear();
    if (!requireOpen() || !toBrowse())
        return false;
    // The range is tested first, so isDeleted() is asked only about records that exist. A refused
    // number leaves the cursor alone, though a pending edit has already been posted.
    if (recno < 1 || recno > m_table->recordCount() || m_table->isDeleted(recno))
        return fail(DbfTexts::text(DbfTexts::Id::NoRecordNumber).arg(recno).arg(m_fileName));
    return standOn(recno);
}

bool DbfDataset::find(const QByteArray &text, bool exact, bool near)
{
    if (!prepareMove())
        return false;
    if (!m_index)
        return fail(DbfTexts::text(DbfTexts::Id::NoIndex).arg(m_fileName));
    const QByteArray key = m_index->searchKey(text);
    // With the keys ADAM, BERTA and CARL, "BE" leads to BERTA: a match unless exact is set. With
    // exact, near stops on BERTA and returns false, and without near the cursor goes on to CARL.
    // "ZED" lies behind all keys, so it ends on CARL whatever near says.
    const qsizetype pos = m_index->lowerBound(key);
    if (pos < m_index->size()) {
        const QByteArrayView found = m_index->keyAt(pos);
        if (exact ? found == key : found.startsWith(key)) {
            standOn(m_index->recordAt(pos));
            return true;
        }
        if (near) {
            standOn(m_index->recordAt(pos));
            return false;
        }
    }
    // An empty index gives 0, which leaves no current record and sets eof.
    standOn(m_index->size() > 0 ? m_index->recordAt(m_index->size() - 1) : 0);
    return false;
}

quint32 DbfDataset::recordNumber() const
{
    // During an insert m_recno still holds the record the cursor came from, so the state has to
    // decide.
    return m_state == State::Insert ? 0 : m_recno;
}

quint32 DbfDataset::recordCount() const
{
    return m_table ? m_table->recordCount() : 0;
}

bool DbfDataset::append()
{
    m_error.clear();
    if (!requireOpen() || !toBrowse())
        return false;
    m_recnoBeforeInsert = m_recno;
    // All blanks is a valid record: the first byte is the deletion flag, where a blank means live,
    // and the fields follow it.
    return beginChange(State::Insert, QByteArray(m_table->header().recordLength, ' '));
}

bool DbfDataset::appendRecords(qsizetype count, const DbfTable::FieldText &textOf)
{
    m_error.clear();
    if (!requireOpen() || !toBrowse())
        return false;
    return m_table->appendRecords(count, textOf, &m_error);
}

bool DbfDataset::holdWrites()
{
    m_error.clear();
    return requireOpen() && toBrowse() && m_table->holdWrites(&m_error);
}

bool DbfDataset::writeHeld()
{
    m_error.clear();
    return requireOpen() && toBrowse() && m_table->writeHeld(&m_error);
}

bool DbfDataset::edit()
{
    m_error.clear();
    if (!requireOpen())
        return false;
    // A second call keeps the buffer; starting over would throw away the values already set.
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (m_recno == 0)
        return fail(DbfTexts::text(DbfTexts::Id::NoRecordToEdit).arg(m_fileName));
    // The copy keeps changes out of the shared table state until post().
    return beginChange(State::Edit, m_table->record(m_recno).toByteArray());
}

bool DbfDataset::post()
{
    m_error.clear();
    if (!requireOpen())
        return false;
    if (m_state == State::Browse)
        return true;
    // Only an edit in which nothing was set gets here, since an insert counts as modified from the
    // start.
    if (!m_modified) {
        endChange();
        return true;
    }
    const DbfHeader &header = m_table->header();
    // In field order, so the memo file's blocks come out the same from run to run.
    for (int index = 0; index < header.fields.size(); ++index) {
        const auto it = m_pendingMemos.constFind(index);
        if (it == m_pendingMemos.cend())
            continue;
        const DbfField &f = header.fields[index];
        quint32 oldBlock = 0;
        // The old block is read from the stored record because m_buffer may already hold a new
        // pointer from a post that failed later on. An insert has no old block and passes 0, as
        // does a stored pointer that cannot be read.
        if (m_state == State::Edit) {
            const QByteArrayView stored = m_table->record(m_recno).sliced(f.offset, f.length);
            oldBlock = DbfFormat::parseMemoPointer(stored).value_or(0);
        }
        const std::optional<quint32> block = m_table->writeMemo(oldBlock, it.value(), &m_error);
        if (!block)
            return false;
        // The pointer must be in the buffer before the record is written below. A failed memo
        // returns before that, so the stored record keeps its old pointer.
        m_buffer.replace(f.offset, f.length, DbfFormat::formatMemoPointer(*block));
    }
    if (m_state == State::Insert) {
        quint32 recno = 0;
        if (!m_table->appendRecord(m_buffer, &recno, &m_error))
            return false;
        m_recno = recno;
    } else if (!m_table->writeRecord(m_recno, m_buffer, &m_error)) {
        return false;
    }
    // Reached only after the record is written; the failures above return with buffer and memos
    // intact, so post() can be tried again.
    endChange();
    // An insert into an empty table began with eof set, but now there is a record under the
    // cursor.
    m_eof = false;
    return true;
}

// Leaves m_error alone, so close() can drop an edit that would not post and still report why.
void DbfDataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_state == State::Insert)
        m_recno = m_recnoBeforeInsert;
    endChange();
}

QByteArray DbfDataset::fieldText(const QString &field) const
{
    m_error.clear();
    const int index = m_table ? m_table->header().fieldIndex(field) : -1;
    if (index < 0) {
        m_error = DbfTexts::text(DbfTexts::Id::UnknownField).arg(field);
        return QByteArray();
    }
    const QByteArrayView bytes = currentBytes();
    // No current record gives an empty text without an error, unlike an unknown field.
    if (bytes.isEmpty())
        return QByteArray();
    const DbfField &f = m_table->header().fields[index];
    QByteArrayView value = bytes.sliced(f.offset, f.length);
    // Only the end is trimmed: "12" put into a numeric field of length 5 comes back as three
    // blanks and "12".
    while (!value.isEmpty() && value.back() == ' ')
        value.chop(1);
    return value.toByteArray();
}

int DbfDataset::fieldNumber(const QString &field) const
{
    return m_table ? m_table->header().fieldIndex(field) : -1;
}

bool DbfDataset::setFieldText(const QString &field, const QByteArray &text)
{
    m_error.clear();
    // Memo fields are refused here, as their bytes in the record are a block pointer that a text
    // would overwrite.
    const int index = fieldOf(field, false);
    if (index < 0 || !requireEditing())
        return false;
    DbfFormat::putField(m_table->header().fields[index], text, m_buffer.data());
    m_modified = true;
    return true;
}

qint64 DbfDataset::memoSize(const QString &field)
{
    QByteArray text;
    return readMemo(field, text) ? text.size() : -1;
}

bool DbfDataset::readMemo(const QString &field, QByteArray &text)
{
    m_error.clear();
    text.clear();
    const int index = fieldOf(field, true);
    if (index < 0)
        return false;
    // A text not yet posted comes first, since the record's pointer still leads to the old memo.
    if (const auto pending = m_pendingMemos.constFind(index); pending != m_pendingMemos.cend()) {
        text = pending.value();
        return true;
    }
    const QByteArrayView bytes = currentBytes();
    if (bytes.isEmpty())
        return fail(DbfTexts::text(DbfTexts::Id::NoCurrentRecord).arg(m_fileName));
    const DbfField &f = m_table->header().fields[index];
    const std::optional<quint32> block =
        DbfFormat::parseMemoPointer(bytes.sliced(f.offset, f.length));
    // A blank pointer is no error, it parses as block 0; this is for characters other than digits,
    // blanks and zero bytes, or a number beyond 32 bits.
    if (!block)
        return fail(
            DbfTexts::text(DbfTexts::Id::FileRecordMemoPointer).arg(m_fileName).arg(m_recno));
    const std::optional<QByteArray> memo = m_table->readMemo(*block, &m_error);
    if (!memo)
        return false;
    text = *memo;
    return true;
}

bool DbfDataset::writeMemo(const QString &field, const QByteArray &text)
{
    m_error.clear();
    const int index = fieldOf(field, true);
    if (index < 0 || !requireEditing())
        return false;
    // Keyed by field number, so a second text for the same field replaces the first and only the
    // last is written.
    m_pendingMemos.insert(index, text);
    m_modified = true;
    return true;
}

bool DbfDataset::beginChange(State state, const QByteArray &record)
{
    // Both edit() and append() pass here, so a read-only table is refused before anything is typed
    // into the buffer.
    if (!m_table->isWritable())
        return fail(DbfTexts::text(DbfTexts::Id::TableReadOnly).arg(m_table->readOnlyReason()));
    m_buffer = record;
    m_pendingMemos.clear();
    // A new record is worth writing even if no field is set; an edit is not until something
    // changes.
    m_modified = state == State::Insert;
    m_state = state;
    return true;
}

void DbfDataset::endChange()
{
    m_pendingMemos.clear();
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
}

bool DbfDataset::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool DbfDataset::requireOpen()
{
    if (isOpen())
        return true;
    return fail(DbfTexts::text(DbfTexts::Id::DatasetNotOpen).arg(m_fileName));
}

bool DbfDataset::requireEditing()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    return fail(DbfTexts::text(DbfTexts::Id::NotEditing).arg(m_fileName));
}

int DbfDataset::fieldOf(const QString &name, bool memo)
{
    if (!requireOpen())
        return -1;
    const int index = m_table->header().fieldIndex(name);
    if (index < 0) {
        fail(DbfTexts::text(DbfTexts::Id::UnknownField).arg(name));
        return -1;
    }
    // Refuses a mismatch either way: a memo field asked for as text, or a text field asked for as
    // a memo.
    if ((m_table->header().fields[index].type == 'M') != memo) {
        fail(memo ? DbfTexts::text(DbfTexts::Id::NotMemoField).arg(name)
                  : DbfTexts::text(DbfTexts::Id::IsMemoField).arg(name));
        return -1;
    }
    return index;
}

bool DbfDataset::toBrowse()
{
    // When the post fails the state stays Edit or Insert, and callers must not move, or the
    // pending change would belong to another record.
    if (m_state == State::Edit || m_state == State::Insert)
        return post();
    return true;
}

bool DbfDataset::prepareMove()
{
    m_error.clear();
    if (!requireOpen() || !toBrowse())
        return false;
    // Must follow the post, so that a record just written is found at its new place in the order.
    if (m_index)
        m_index->refresh(*m_table);
    return true;
}

bool DbfDataset::moveToEnd(bool last)
{
    if (!prepareMove())
        return false;
    if (m_index) {
        const qsizetype n = m_index->size();
        return standOn(n > 0 ? m_index->recordAt(last ? n - 1 : 0) : 0);
    }
    // previousLive() starts one below its argument: with 5 records it gets 6 and looks at 5 first.
    // An empty table passes 1 and gets 0.
    return standOn(last ? previousLive(m_table->recordCount() + 1) : nextLive(0));
}

// The view owns nothing; use it before the buffer or the table changes.
QByteArrayView DbfDataset::currentBytes() const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    if (m_recno == 0)
        return QByteArrayView();
    return m_table->record(m_recno);
}

quint32 DbfDataset::nextLive(quint32 after) const
{
    for (quint32 recno = after + 1; recno <= m_table->recordCount(); ++recno) {
        if (!m_table->isDeleted(recno))
            return recno;
    }
    return 0;
}

quint32 DbfDataset::previousLive(quint32 before) const
{
    // The count is unsigned and stops when it reaches 0. before must be at least 1, since 0 would
    // wrap to the largest number.
    for (quint32 recno = before - 1; recno >= 1; --recno) {
        if (!m_table->isDeleted(recno))
            return recno;
    }
    return 0;
}

bool DbfDataset::standOn(quint32 recno)
{
    // Cursor and eof are set together here, and the result tells whether there is a record to
    // stand on.
    m_recno = recno;
    m_eof = recno == 0;
    return recno != 0;
}
