/*
 * Shows a modal list of description table backups and reports which one the user picked; it opens
 * or changes no file itself. The constructor builds the widgets once, setBackups() fills the rows
 * and keeps a copy of the entries, and chosenBackup() maps the current row back to a path through
 * that copy. Row number and entry index therefore have to stay equal, so turning on sorting in the
 * list would return the wrong backup.
 */
#include "descriptions/TFKopieOpisow.h"

#include "languages/Translator.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFKopieOpisow::TFKopieOpisow(QWidget *parent) : QDialog(parent), m_list(new QTreeWidget(this))
{
    setObjectName(u"FKopieOpisow"_s);
    setWindowTitle(u"Przywróć opisy z kopii"_s);
    setModal(true);

    auto *label = new QLabel(u"Wybierz kopię Twojego pliku opisów. Obecny plik zostanie "
                             u"najpierw zapisany w nowej kopii."_s,
                             this);
    label->setObjectName(u"LKopieOpisow"_s);
    label->setWordWrap(true);
    label->setBuddy(m_list);

    m_list->setObjectName(u"KopieOpisow"_s);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({u"Kopia"_s, u"Data"_s, u"Rekordy"_s});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setAccessibleName(u"Kopie pliku opisów"_s);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Activating a row, with a double click or Enter, accepts the dialog just as the default
    // button does.
    connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *restore = buttons->addButton(u"Przywróć"_s, QDialogButtonBox::AcceptRole);
    restore->setObjectName(u"BPrzywroc"_s);
    restore->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Anuluj"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"BAnulujKopie"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(520, 340);
    m_list->setFocus();
    Translator::translateNewWindow(this);
}

// Replaces the former rows and entries together, so the dialog can be filled again before each
// showing. With an empty list no row becomes current and chosenBackup() returns an empty path.
void TFKopieOpisow::setBackups(const QList<DescriptionFileCommands::BackupEntry> &backups)
{
    m_backups = backups;
    m_list->clear();
    const QLocale locale;
    for (const DescriptionFileCommands::BackupEntry &backup : backups) {
        auto *row = new QTreeWidgetItem(m_list);
        row->setText(0, QFileInfo(backup.path).completeBaseName());
        row->setToolTip(0, QDir::toNativeSeparators(backup.path));
        row->setText(1, locale.toString(backup.made, QLocale::ShortFormat));
        row->setText(2, locale.toString(backup.records));
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
}

QString TFKopieOpisow::chosenBackup() const
{
    // Without a current row the index is -1, which the range test turns into an empty path.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    return row >= 0 && row < m_backups.size() ? m_backups.at(row).path : QString();
}
