#pragma once

#include "descriptions/DescriptionFileCommands.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

// The choice of a backup of the own description table to restore: the backups newest first,
// each with its name, the time it was made and its record count.
class TFKopieOpisow final : public QDialog
{
    Q_OBJECT

public:
    explicit TFKopieOpisow(QWidget *parent);

    // Lists these backups, the first one chosen.
    void setBackups(const QList<DescriptionFileCommands::BackupEntry> &backups);

    // The table file of the backup chosen; empty when none is.
    QString chosenBackup() const;

private:
    QTreeWidget *m_list;
    QList<DescriptionFileCommands::BackupEntry> m_backups;
};
