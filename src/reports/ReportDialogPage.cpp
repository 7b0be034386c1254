/*
 * Builds the dialog shown before a report from a template's page description: a group of radio
 * buttons, a number of lines and two buttons. The line row appears just while the option that uses
 * it is selected, and showLines() keeps that in step with the radio buttons. After the dialog
 * closes, nrRaportu() and lines() read the answers straight from the widgets.
 */
#include "reports/ReportDialogPage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMostLines = 999;
const char *const kOptionNames[] = {"RBWszystkie", "RBZTekstem", "RBPustePola"};
} // namespace

ReportDialogPage::ReportDialogPage(const ReportTemplate::DialogPage &page, QWidget *parent)
    : QDialog(parent), m_linesOption(page.linesOption)
{
    setObjectName(u"DialogPage1"_s);
    setWindowTitle(page.title);
    auto *layout = new QVBoxLayout(this);

    auto *group = new QGroupBox(page.group, this);
    group->setObjectName(u"GroupWybierz"_s);
    auto *groupLayout = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(this);
    for (qsizetype i = 0; i < page.options.size(); ++i) {
        auto *option = new QRadioButton(page.options[i], group);
        // Three names exist, so a fourth option and those after it share the last one.
        option->setObjectName(QLatin1StringView(kOptionNames[qMin<qsizetype>(i, 2)]));
        option->setChecked(i == page.checked);
        // The button's id is its position, the same number nrRaportu() gives as text.
        buttons->addButton(option, int(i));
        groupLayout->addWidget(option);
        m_options.append(option);
    }
    layout->addWidget(group);

    auto *linesRow = new QHBoxLayout;
    m_linesLabel = new QLabel(page.linesLabel, this);
    m_linesLabel->setObjectName(u"LLinie"_s);
    m_lines = new QSpinBox(this);
    m_lines->setObjectName(u"ELinie"_s);
    // The range is set before the value: a spin box starts with 0 to 99 and would cut a value of
    // 500 down to 99. Values outside 1 to 999 are still clamped.
    m_lines->setRange(1, kMostLines);
    m_lines->setValue(page.lines);
    m_lines->setAccessibleName(page.linesLabel);
    m_linesLabel->setBuddy(m_lines);
    linesRow->addWidget(m_linesLabel);
    linesRow->addWidget(m_lines);
    linesRow->addStretch();
    layout->addLayout(linesRow);

    auto *buttonRow = new QHBoxLayout;
    auto *cancel = new QPushButton(page.cancel, this);
    cancel->setObjectName(u"BAnuluj"_s);
    auto *execute = new QPushButton(page.execute, this);
    execute->setObjectName(u"BWykonaj"_s);
    execute->setDefault(true);
    buttonRow->addStretch();
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(execute);
    layout->addLayout(buttonRow);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(execute, &QPushButton::clicked, this, &QDialog::accept);
    // Fires for the button switched off as well as for the one switched on; showLines() reads the
    // state anew, so the repeated call does no harm.
    connect(buttons, &QButtonGroup::idToggled, this, [this](int, bool) { showLines(); });
    // The options were checked before the connection existed, so the first state is applied by
    // hand.
    showLines();
}

QString ReportDialogPage::nrRaportu() const
{
    // Counts from 0, so the first option gives "0". With no option checked, as when page.checked
    // matches none, the answer is "1".
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->isChecked())
            return QString::number(i);
    }
    return u"1"_s;
}

int ReportDialogPage::lines() const
{
    // Gives the number even while its row is hidden.
    return m_lines->value();
}

void ReportDialogPage::showLines()
{
    // The bounds are tested before the list is indexed; a linesOption of -1 or past the last
    // option keeps the row hidden.
    const bool shown = m_linesOption >= 0 && m_linesOption < m_options.size() &&
                       m_options[m_linesOption]->isChecked();
    m_linesLabel->setVisible(shown);
    m_lines->setVisible(shown);
}
