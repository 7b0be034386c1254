/*
 * Shows a game's installs as list rows and hands back the executable of the row picked.
 * setInstalls comes first: it keeps its own copy of the installs in the order of the rows, so a
 * row number is enough for chosen to find the path. Accepting and cancelling both just close the
 * dialog, and chosen answers with the selected row either way, so the caller has to look at the
 * dialog's result first.
 */
#include "games/TFWyborInstalacji.h"

#include "common/WidgetHints.h"
#include "languages/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFWyborInstalacji::TFWyborInstalacji(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FWyborInstalacji"));
    setWindowTitle(QStringLiteral("Wybór instalacji gry"));
    setModal(true);
    resize(640, 240);

    m_label = new QLabel(
        QStringLiteral("Gra jest zainstalowana w kilku miejscach. Którą instalację uruchamiać?"),
        this);
    m_label->setObjectName(QStringLiteral("LWyborInstalacji"));
    m_label->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LBInstalacje"));
    m_list->setAccessibleName(QStringLiteral("Instalacje gry"));
    m_label->setBuddy(m_list);
    m_choose = new QPushButton(QStringLiteral("Wybierz"), this);
    m_choose->setObjectName(QStringLiteral("BWybierzInstalacje"));
    m_choose->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("BAnulujInstalacje"));
    applyHint(m_choose, QStringLiteral("Wybierz|Zapamiętaj tę instalację w liście gier"));
    applyHint(m_cancel, QStringLiteral("Anuluj|Zostaw ścieżkę gry bez zmian"));
    connect(m_choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_choose->setEnabled(row >= 0); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_choose);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    Translator::translateNewWindow(this);
}

TFWyborInstalacji::~TFWyborInstalacji() = default;

void TFWyborInstalacji::setInstalls(const QList<GameInstall> &installs, const QString &current)
{
    m_installs = installs;
    m_list->clear();
    int selected = installs.isEmpty() ? -1 : 0;
    // canonicalFilePath is empty for a file that does not exist, so a missing or empty current
    // matches no row and the first stays selected. It also resolves links, which lets two
    // spellings of one path match.
    const QString own = QFileInfo(current).canonicalFilePath();
    for (int i = 0; i < int(installs.size()); ++i) {
        const GameInstall &install = installs.at(i);
        m_list->addItem(install.launcher + QStringLiteral(": ") +
                        QDir::toNativeSeparators(install.exePath));
        if (!own.isEmpty() && QFileInfo(install.exePath).canonicalFilePath() == own)
            selected = i;
    }
    m_list->setCurrentRow(selected);
    // Set here as well because currentRowChanged is silent when the row stays the same, as with an
    // empty list that was at -1 already.
    m_choose->setEnabled(selected >= 0);
    m_list->setFocus();
}

QString TFWyborInstalacji::chosen() const
{
    const int row = m_list->currentRow();
    // currentRow is -1 when nothing is selected, which gives the empty text.
    return row >= 0 && row < int(m_installs.size()) ? m_installs.at(row).exePath : QString();
}
