/*
 * Fills a given frame with a title, a list of text lines, a close button and a context menu, and
 * reports what the user does with them. Double click and Enter both end in lineChosen(), which
 * carries no row, so the receiver asks selectedRow() for it. Closing and copying are not carried
 * out here; the owner connects to the button and the menu action.
 */
#include "compare/DifferencesPanel.h"

#include "common/DragPanel.h"
#include "common/WidgetHints.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QShortcut>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont tahoma(int points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

// frame must not be null: it is the parent, so it deletes this object, and the widgets below are
// built inside it.
DifferencesPanel::DifferencesPanel(DragPanel *frame) : QObject(frame), m_frame(frame)
{
    setObjectName(QStringLiteral("DifferencesPanel"));
    applyHint(m_frame, QStringLiteral(
                           "Lista różnic w plikach INI|[B]Lista różnic w plikach INI[]\r\n"
                           "Podwójne kliknięcie na linii wyszukuje klucz w pliku INI i przenosi "
                           "kursor do drzewa.\r\nPrawy przycisk myszy i [B]Kopiuj wartość[] "
                           "przenoszą wartość klucza do edytora klucza.\r\nOkno można przesuwać."));

    QLabel *title = m_frame->titleStrip();
    title->setObjectName(QStringLiteral("LDiff"));
    title->setText(QStringLiteral("Lista róznic w plikach INI"));
    title->setFont(tahoma(8, true));

    m_model = new QStringListModel(this);
    m_list = new QListView(m_frame);
    m_list->setObjectName(QStringLiteral("ListBoxDiff"));
    m_list->setModel(m_model);
    // One row is measured for all, which keeps a long list quick; this holds as long as the lines
    // share one font.
    m_list->setUniformItemSizes(true);
    // QStringListModel items are editable, so without this a double click would open an editor in
    // the row.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(QStringLiteral("Lista różnic w plikach INI"));
    m_list->setFont(tahoma(8, false));
    QPalette look = m_list->palette();
    look.setColor(QPalette::Base, look.color(QPalette::ToolTipBase));
    look.setColor(QPalette::Text, QColor(128, 0, 0)); // maroon
    m_list->setPalette(look);
    m_list->installEventFilter(this);
    m_frame->bodyLayout()->addWidget(m_list, 1);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &DifferencesPanel::lineChosen);

    auto *strip = new QWidget(m_frame);
    strip->setObjectName(QStringLiteral("APDiff"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addStretch(1);
    m_close = new QToolButton(strip);
    m_close->setObjectName(QStringLiteral("SBOKDiff"));
    m_close->setText(QStringLiteral("Zamknij okno"));
    m_close->setAutoRaise(true);
    QFont bold = m_close->font();
    bold.setBold(true);
    m_close->setFont(bold);
    applyHint(m_close, QStringLiteral("Zamknij"));
    stripLayout->addWidget(m_close);
    m_frame->bodyLayout()->addWidget(strip);

    m_menu = new QMenu(m_list);
    m_menu->setObjectName(QStringLiteral("PopupMenuCopyDiff"));
    m_return = m_menu->addAction(QStringLiteral("Powrót"));
    m_return->setObjectName(QStringLiteral("Return2"));
    m_copyValue = m_menu->addAction(QStringLiteral("Kopiuj wartość"));
    m_copyValue->setObjectName(QStringLiteral("Kopiujwarto1"));
    // A scroll area gives this position relative to its viewport, so the viewport has to map it.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_list->viewport()->mapToGlobal(pos)); });

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_frame);
    // Limits Escape to the time when the focus is inside the frame. It clicks the button, so both
    // ways of closing run the same handler.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, m_close, &QToolButton::click);
}

void DifferencesPanel::setLines(const QStringList &lines)
{
    // Replacing the lines resets the model and with it the selection, so selectedRow() is -1 until
    // a row is selected again.
    m_model->setStringList(lines);
}

QStringList DifferencesPanel::lines() const
{
    return m_model->stringList();
}

int DifferencesPanel::selectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void DifferencesPanel::selectRow(int row)
{
    // A row outside the list gives an invalid index and leaves the selection alone.
    const QModelIndex index = m_model->index(row);
    if (index.isValid())
        m_list->setCurrentIndex(index);
}

void DifferencesPanel::show()
{
    m_frame->show();
    m_frame->raise();
}

bool DifferencesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT lineChosen();
            // Swallows the key so that the list does not act on it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
