#pragma once

#include "document/IniDocumentObserver.h"

#include <QAbstractItemModel>
#include <memory>
#include <utility>
#include <vector>

class GameReading;
class IniDocument;
class IniNode;

// The tree view's model over an IniDocument: one column, read only. Every change made through the
// document reaches the views as the matching model signals.
class IniTreeModel final : public QAbstractItemModel, private IniDocumentObserver
{
    Q_OBJECT

public:
    enum Role
    {
        // The line's bytes as a QByteArray, exactly as held.
        RawBytesRole = Qt::UserRole + 1,
        // Why the game skips the line, a GameReading::Reason as an int; 0 when it reads it.
        GameSkipsRole,
    };

    explicit IniTreeModel(IniDocument *document, QObject *parent = nullptr);
    ~IniTreeModel() override;
    Q_DISABLE_COPY_MOVE(IniTreeModel)

    IniDocument *document() const { return m_document; }
    // What the game reads of the document; nullptr without one.
    const GameReading *gameReading() const { return m_reading.get(); }
    // A line as the interface shows it: decoded, and cut after kShownLength characters with
    // "…", so a line of megabytes does not freeze every repaint. The line itself is untouched.
    static constexpr qsizetype kShownLength = 4096;
    static QString shownText(QByteArrayView bytes);
    // nullptr for an invalid index.
    IniNode *node(const QModelIndex &index) const;
    // An invalid index for nullptr.
    QModelIndex indexOf(const IniNode *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void documentAboutToBeReset() override;
    void documentReset() override;
    void nodeAboutToBeInserted(IniNode *parent, int row) override;
    void nodeInserted(IniNode *node) override;
    void nodeAboutToBeRemoved(IniNode *node) override;
    void nodeRemoved(IniNode *parent, int row) override;
    void nodeAboutToBeMoved(IniNode *node, IniNode *newParent, int row) override;
    void nodeMoved(IniNode *node) override;
    void nodeTextChanged(IniNode *node) override;
    void documentDestroyed() override;

    // The ranges whose marks changed in the edit going on, told once the rows are in place.
    void emitMarksChanged();

    IniDocument *m_document;
    std::unique_ptr<GameReading> m_reading;
    std::vector<std::pair<const IniNode *, const IniNode *>> m_changedMarks;
};
