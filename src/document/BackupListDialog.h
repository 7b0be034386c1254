#pragma once

#include "document/SaveGuard.h"

#include <QDialog>

class MessageTable;
class QTreeWidget;

// The backups of the shown file, newest first with the time each was made and its size; the
// first backup ever made is marked. OK takes the selected one.
class BackupListDialog final : public QDialog
{
    Q_OBJECT

public:
    BackupListDialog(const QList<SaveGuard::Backup> &backups, const MessageTable &messages,
                     QWidget *parent = nullptr);

    // Empty when none is selected.
    QString chosenPath() const;
    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list;
};
