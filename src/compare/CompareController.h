#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DifferencesPanel;
class DragPanel;
class MessageTable;
class QAction;
class QTreeView;
class DocumentFile;
class SessionState;
class UserPrompts;

// The widgets of the main window the comparison commands drive.
struct CompareWidgets
{
    DragPanel *diffPanel = nullptr;
    // Where the focus goes back when the panel closes.
    QTreeView *tree = nullptr;
    QAction *newComparison = nullptr;
    QAction *showResults = nullptr;
    QAction *compareWithDefault = nullptr;
};

// The comparison commands of the main window: choosing the second file, comparing it with the
// configuration file as saved, the differences panel, and asking for a listed key to be found in
// the tree or edited with its listed value.
class CompareController final : public QObject
{
    Q_OBJECT

public:
    CompareController(SessionState &session, const DocumentFile &file, UserPrompts &prompts,
                      const MessageTable &messages, const CompareWidgets &widgets, QObject *parent);
    CompareController(const CompareController &) = delete;
    CompareController &operator=(const CompareController &) = delete;

    DifferencesPanel *panel() const { return m_panel; }
    // After a language switch: the panel's texts from the message table in force.
    void retranslate();
    // The file compared with the open one; kept for the whole run once chosen.
    QString secondFilePath() const { return m_secondFilePath; }

    // Asks for the second file; returns false when the user cancels (the path stays).
    bool WskazPlikiINI();
    // "Nowe wyszukiwanie".
    void CompareINIExecute();
    // "Pokaż wyniki".
    void Pokawyniki1Click();
    // "Porównaj z domyślnym": the comparison with the game's default file, without a dialog.
    void PorownajZDomyslnymClick();
    // "Zamknij okno".
    void SBOKDiffClick();
    // A double click on a line of the list, or Enter in it: finds the line's key in the tree.
    void ListBoxDiffDblClick();
    // "Kopiuj wartość": the key editor opens on the line's key with the listed value.
    void Kopiujwarto1Click();

Q_SIGNALS:
    void keyFindRequested(const QString &key);
    void keyEditRequested(const QString &key, const QString &value);

private:
    // The open file as saved beside `path`, the result in the panel.
    void compareWith(const QString &path);

    SessionState &m_session;
    const DocumentFile &m_file;
    UserPrompts &m_prompts;
    const MessageTable &m_messages;
    QTreeView *m_tree;
    DifferencesPanel *m_panel;
    QString m_secondFilePath;
};
