#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DifferencesPanel;
class QLineEdit;
class TFOblivionMain;

// The comparison commands of the main window: choosing the second file, comparing it with the
// configuration file as saved, the differences panel, finding a listed key in the tree and
// carrying its value into the key editor.
class CompareController final : public QObject
{
    Q_OBJECT

public:
    explicit CompareController(TFOblivionMain &window);
    CompareController(const CompareController &) = delete;
    CompareController &operator=(const CompareController &) = delete;

    DifferencesPanel *panel() const { return m_panel; }
    // The file compared with the open one; kept for the whole run once chosen.
    QString secondFilePath() const { return m_secondFilePath; }

    // Asks for the second file; returns false when the user cancels (the path stays).
    bool WskazPlikiINI();
    // "Nowe wyszukiwanie".
    void CompareINIExecute();
    // "Pokaż wyniki".
    void Pokawyniki1Click();
    // "Zamknij okno".
    void SBOKDiffClick();
    // A double click on a line of the list, or Enter in it: finds the line's key in the tree.
    void ListBoxDiffDblClick();
    // "Kopiuj wartość": nothing opens when the key is not found in the tree.
    void Kopiujwarto1Click();

private:
    // Puts the key of a listed line into the search box and runs the forward search; true when
    // it found a line.
    bool findKeyOfLine(const QString &line);
    QLineEdit *searchBox() const;

    TFOblivionMain &m_window;
    DifferencesPanel *m_panel;
    QString m_secondFilePath;
};
