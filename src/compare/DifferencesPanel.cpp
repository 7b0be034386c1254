/*
 * Builds the differences list inside a given frame, from top to bottom: the two file names, the
 * list and a strip with the close button. The lines live in a string list model, so a selected row
 * is also the index into lines(). A double click and Enter both end in lineChosen, which carries
 * no row; the receiver asks selectedRow. The close button and the copy action do nothing by
 * themselves here and are left for the owner to connect. The two paths are kept so that the labels
 * can be rebuilt after a language switch.
 */
#include "compare/DifferencesPanel.h"

#include "common/DragPanel.h"
#include "common/MessageTable.h"
#include "common/WidgetHints.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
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

// The frame is the QObject parent, so this object is destroyed together with it; the frame must
// not be null.
DifferencesPanel::DifferencesPanel(DragPanel *frame, const MessageTable &messages)
    : QObject(frame), m_frame(frame), m_messages(messages)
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

    m_header = new QWidget(m_frame);
    m_header->setObjectName(QStringLiteral("LDiffFiles"));
    auto *headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(2, 0, 2, 0);
    headerLayout->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        m_fileLabels[i] = new QLabel(m_header);
        m_fileLabels[i]->setObjectName(QStringLiteral("LDiffFile") + QString::number(i + 1));
        m_fileLabels[i]->setFont(tahoma(8, false));
        // Without this the label would guess the format, and a file name that looks like markup
        // would be shown as rich text.
        m_fileLabels[i]->setTextFormat(Qt::PlainText);
        // A long name is cut at the panel's edge; the tool tip has the whole path.
        m_fileLabels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        headerLayout->addWidget(m_fileLabels[i]);
    }
    // Hidden until setFiles has names to show.
    m_header->hide();
    m_frame->bodyLayout()->addWidget(m_header);

    m_model = new QStringListModel(this);
    m_list = new QListView(m_frame);
    m_list->setObjectName(QStringLiteral("ListBoxDiff"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    // Items of a QStringListModel are editable by default, so a double click would open an editor
    // on the line besides choosing it.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(QStringLiteral("Lista różnic w plikach INI"));
    m_list->setFont(tahoma(8, false));
    QPalette look = m_list->palette();
    look.setColor(QPalette::Base, look.color(QPalette::ToolTipBase));
    look.setColor(QPalette::Text, QColor(128, 0, 0)); // maroon
    m_list->setPalette(look);
    // The filter sits on the list and not on its viewport, because key presses go to the widget
    // with the focus.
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
    // For a scroll area the requested position is in viewport coordinates, so it is mapped through
    // the viewport; mapping through the list would shift the menu by the frame's width.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_list->viewport()->mapToGlobal(pos)); });

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_frame);
    // Escape works only while the focus is inside the panel, which leaves the key free for the
    // rest of the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through click() so that Escape takes the same path as the mouse, including whatever is
    // connected to clicked.
    connect(escape, &QShortcut::activated, m_close, &QToolButton::click);
}

void DifferencesPanel::setFiles(const QString &first, const QString &second)
{
    m_files[0] = first;
    m_files[1] = second;
    // Both paths must be stored first, as retranslate builds the labels from them.
    retranslate();
    m_header->show();
}

// May run before the first setFiles: the labels are then filled from empty paths, but the header
// is still hidden.
void DifferencesPanel::retranslate()
{
    const QString captions[2] = {m_messages.text(MessageTable::ComparedFirstFile),
                                 m_messages.text(MessageTable::ComparedSecondFile)};
    // Two files of one name, as a file and its copy elsewhere, are told apart by their folders.
    const bool sameName = QFileInfo(m_files[0]).fileName() == QFileInfo(m_files[1]).fileName();
    for (int i = 0; i < 2; ++i) {
        const QFileInfo file(m_files[i]);
        // Example: "D:/game/x.ini" and "D:/backup/x.ini" give "x.ini (game)" and "x.ini (backup)".
        // Only the last folder is added, so "a/ini/x.ini" and "b/ini/x.ini" read alike and differ
        // only in their tool tips.
        QString name = file.fileName();
        if (sameName)
            name += QStringLiteral(" (") + file.dir().dirName() + u')';
        m_fileLabels[i]->setText(captions[i] + u' ' + name);
        m_fileLabels[i]->setToolTip(QDir::toNativeSeparators(m_files[i]));
    }
}

void DifferencesPanel::setLines(const QStringList &lines)
{
    // Replacing the list resets the model and drops the selection, so selectedRow returns -1 until
    // a row is selected again.
    m_model->setStringList(lines);
}

QStringList DifferencesPanel::lines() const
{
    return m_model->stringList();
}

int DifferencesPanel::selectedRow() const
{
    // Single selection mode allows one row at most, so the first entry is the whole answer.
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void DifferencesPanel::selectRow(int row)
{
    // A row outside the list gives an invalid index, and the selection then stays as it was.
    const QModelIndex index = m_model->index(row);
    if (index.isValid())
        m_list->setCurrentIndex(index);
}

void DifferencesPanel::show()
{
    m_frame->show();
    // The panel can be moved over its sibling widgets, so it is also brought to the front.
    m_frame->raise();
}

bool DifferencesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. The signal goes out even
        // with no line selected, so receivers must expect a selectedRow of -1.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT lineChosen();
            // Consumes the key press so that the list does not act on it as well; other keys, such
            // as the arrows, pass through.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
