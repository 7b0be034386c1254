/*
 * Fills a two-column list with one row per backup, in the order the caller passes them, and gives
 * back the path behind the row that is current. The path travels as item data beside the localized
 * date and size, so the shown text is never parsed. Accepting or rejecting only closes the dialog;
 * the choice is read through chosenPath().
 */
#include "document/BackupListDialog.h"

#include "common/MessageTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

BackupListDialog::BackupListDialog(const QList<SaveGuard::Backup> &backups,
                                   const MessageTable &messages, QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("FPrzywrocKopie"));
    setWindowTitle(messages.text(MessageTable::BackupsTitle));
    m_list->setObjectName(QStringLiteral("LVKopie"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({messages.text(MessageTable::BackupDateColumn),
                             messages.text(MessageTable::BackupSizeColumn)});
    const QLocale locale;
    for (const SaveGuard::Backup &backup : backups) {
        QString made = locale.toString(backup.made, QLocale::ShortFormat);
        if (backup.first)
            made += QStringLiteral(" (") + messages.text(MessageTable::FirstBackupMark) + u')';
        auto *item = new QTreeWidgetItem(
            m_list, {made, locale.toString(backup.size) + QStringLiteral(" B")});
        // chosenPath() reads this role back. The visible date is a short localized form, so two
        // backups can look alike while their paths differ.
        item->setData(0, Qt::UserRole, backup.path);
        item->setToolTip(0, backup.path);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (backup.first) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    // With the first row current from the start, OK without a click takes the first backup passed
    // in. An empty list has no current item, and chosenPath() is then empty.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BPrzywrocKopie"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The press has already made the row current, so accepting at once yields that row's path.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(520, 320);
}

QString BackupListDialog::chosenPath() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}
