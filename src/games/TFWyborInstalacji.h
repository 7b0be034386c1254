#pragma once

#include "platform/Registry.h"

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;

// Which of a game's installs "Uruchom grę" starts, when more than one launcher holds the game:
// each named by its launcher and the executable's path.
class TFWyborInstalacji final : public QDialog
{
    Q_OBJECT

public:
    explicit TFWyborInstalacji(QWidget *parent = nullptr);
    ~TFWyborInstalacji() override;
    TFWyborInstalacji(const TFWyborInstalacji &) = delete;
    TFWyborInstalacji &operator=(const TFWyborInstalacji &) = delete;

    // The installs to choose from; the row of `current` (an executable) is selected, else the
    // first.
    void setInstalls(const QList<GameInstall> &installs, const QString &current = QString());
    // The executable of the selected row; empty when none.
    QString chosen() const;

private:
    QLabel *m_label = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<GameInstall> m_installs;
};
