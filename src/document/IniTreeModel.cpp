#include "document/IniTreeModel.h"

#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "platform/CodePage.h"

namespace {

// Qt hashes an index as (row << 4) + column + internal id, and nodes sit at a fixed stride in
// memory, so plain addresses (or small numbers) give ids whose low bits repeat and hash sets of
// indexes crowd into few buckets. The id is the address multiplied by an odd number with its
// halves swapped, which puts well-mixed bits low; both steps are undone exactly.
constexpr quint64 kSpread = 0x9E3779B97F4A7C15ull;

constexpr quint64 inverseOf(quint64 a)
{
    quint64 x = a; // right in the lowest 3 bits for an odd a; each step doubles that
    for (int i = 0; i < 6; ++i)
        x *= 2 - a * x;
    return x;
}

constexpr quint64 kUnspread = inverseOf(kSpread);
static_assert(kSpread * kUnspread == 1);
static_assert(sizeof(quintptr) == sizeof(quint64), "ids assume 64-bit addresses");

constexpr quint64 swapHalves(quint64 x)
{
    return (x << 32) | (x >> 32);
}

quintptr idOf(const IniNode *node)
{
    return quintptr(swapHalves(quint64(reinterpret_cast<quintptr>(node)) * kSpread));
}

IniNode *nodeOf(quintptr id)
{
    return reinterpret_cast<IniNode *>(quintptr(swapHalves(quint64(id)) * kUnspread));
}

} // namespace

IniTreeModel::IniTreeModel(IniDocument *document, QObject *parent)
    : QAbstractItemModel(parent), m_document(document)
{
    if (!m_document)
        return;
    // Told of each edit before the model, so the views ask about lines it already knows.
    m_reading = std::make_unique<GameReading>(*m_document);
    m_reading->marksChanged = [this](const IniNode *first, const IniNode *last) {
        m_changedMarks.emplace_back(first, last);
    };
    m_document->addObserver(this);
}

IniTreeModel::~IniTreeModel()
{
    if (m_document)
        m_document->removeObserver(this);
}

void IniTreeModel::emitMarksChanged()
{
    // One signal for each run of siblings in a range, walked row by row: the tree order leaves a
    // run where a node has children or its siblings end.
    for (const auto &[first, last] : std::exchange(m_changedMarks, {})) {
        for (const IniNode *n = first; n;) {
            const IniNode *parent = n->parent();
            const int count = m_document->childCount(parent);
            const IniNode *runStart = n;
            for (int row = n->row();;) {
                if (n == last || n->hasChildren() || row + 1 == count) {
                    Q_EMIT dataChanged(indexOf(runStart), indexOf(n), {GameSkipsRole});
                    n = n == last ? nullptr : m_document->next(n);
                    break;
                }
                n = m_document->child(parent, ++row);
            }
        }
    }
}

IniNode *IniTreeModel::node(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? nodeOf(index.internalId()) : nullptr;
}

QModelIndex IniTreeModel::indexOf(const IniNode *node) const
{
    return node ? createIndex(node->row(), 0, idOf(node)) : QModelIndex();
}

QModelIndex IniTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_document || column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    IniNode *child = m_document->child(node(parent), row);
    return child ? createIndex(row, 0, idOf(child)) : QModelIndex();
}

QModelIndex IniTreeModel::parent(const QModelIndex &child) const
{
    const IniNode *n = node(child);
    return n ? indexOf(n->parent()) : QModelIndex();
}

int IniTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!m_document || parent.column() > 0)
        return 0;
    return m_document->childCount(node(parent));
}

int IniTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool IniTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QString IniTreeModel::shownText(QByteArrayView bytes)
{
    if (bytes.size() <= kShownLength)
        return CodePage::decode(bytes);
    return CodePage::decode(bytes.first(kShownLength)) + QChar(0x2026);
}

QVariant IniTreeModel::data(const QModelIndex &index, int role) const
{
    const IniNode *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(n->text());
    case RawBytesRole:
        return n->line().toByteArray();
    case GameSkipsRole:
        return m_reading ? int(m_reading->mark(n).reason) : 0;
    default:
        return {};
    }
}

Qt::ItemFlags IniTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void IniTreeModel::documentAboutToBeReset()
{
    beginResetModel();
}

void IniTreeModel::documentReset()
{
    endResetModel();
}

void IniTreeModel::nodeAboutToBeInserted(IniNode *parent, int row)
{
    beginInsertRows(indexOf(parent), row, row);
}

void IniTreeModel::nodeInserted(IniNode *)
{
    endInsertRows();
    emitMarksChanged();
}

void IniTreeModel::nodeAboutToBeRemoved(IniNode *node)
{
    beginRemoveRows(indexOf(node->parent()), node->row(), node->row());
}

void IniTreeModel::nodeRemoved(IniNode *, int)
{
    endRemoveRows();
    emitMarksChanged();
}

void IniTreeModel::nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int row)
{
    // Qt counts the destination row before the node leaves its place.
    const bool down = newParent == node->parent() && row > node->row();
    [[maybe_unused]] const bool valid =
        beginMoveRows(indexOf(node->parent()), node->row(), node->row(), indexOf(newParent),
                      down ? row + 1 : row);
    // The document refuses the moves Qt would refuse.
    Q_ASSERT(valid);
}

void IniTreeModel::nodeMoved(IniNode *)
{
    endMoveRows();
    emitMarksChanged();
}

void IniTreeModel::nodeTextChanged(IniNode *node)
{
    const QModelIndex i = indexOf(node);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, RawBytesRole});
    emitMarksChanged();
}

void IniTreeModel::documentDestroyed()
{
    beginResetModel();
    m_reading.reset();
    m_document = nullptr;
    endResetModel();
}
