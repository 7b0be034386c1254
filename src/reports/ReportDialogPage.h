#pragma once

#include "reports/ReportTemplate.h"

#include <QDialog>
#include <QList>

class QLabel;
class QRadioButton;
class QSpinBox;

// The dialog before the report: the mode and, for empty fields, the number of lines of a box.
// "Wykonaj" accepts, "Anuluj" and the close box reject.
class ReportDialogPage final : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDialogPage(const ReportTemplate::DialogPage &page, QWidget *parent = nullptr);

    // NrRaportu: "0", "1" or "2" by the chosen option.
    QString nrRaportu() const;
    int lines() const;

private:
    void showLines();

    QList<QRadioButton *> m_options;
    int m_linesOption;
    QLabel *m_linesLabel;
    QSpinBox *m_lines;
};
