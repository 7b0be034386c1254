#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class DragPanel;
class GameReading;
class IniDocument;
class IniNode;
class MessageTable;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class UserPrompts;

// The contents of the key editor DragPanelKey: the key name and the value of one line edited
// apart, the value checked against the kind that the key name's first letter tells, pickers for
// music and font files, and the line rebuilt as key "=" value.
class KeyEditorPanel final : public QWidget
{
    Q_OBJECT

public:
    enum ValueKind
    {
        TextOrNumber = 0,
        Music = 1,
        Font = 2,
    };

    KeyEditorPanel(DragPanel *frame, IniDocument &document, const MessageTable &messages,
                   UserPrompts &prompts);
    KeyEditorPanel(const KeyEditorPanel &) = delete;
    KeyEditorPanel &operator=(const KeyEditorPanel &) = delete;

    DragPanel *frame() const { return m_frame; }
    // The line the panel was filled from; nullptr when none (or it went away).
    IniNode *node() const { return m_node; }

    // Shows the panel and fills it from node (nullptr: shown, nothing filled). An edit not yet
    // written back is settled first; kept in the panel when it could not be written (false).
    bool open(IniNode *node);
    void fill(IniNode *node);
    void selectValueKind(bool newLine);
    // The value-kind list's texts from messages 30 to 32, keeping the selected entry; room for
    // the check messages in their current texts.
    void fillValueKinds();
    // The document is about to lose node with everything under it (nullptr: all of it).
    void forgetNodesUnder(const IniNode *node);
    // The key or the value differs from the line the panel was filled from.
    bool hasUnwrittenEdit() const;
    // Before the edit would be lost: asks whether to write it back. False when the user wants it
    // and it cannot be written (an invalid value), so the edit stays and whatever would drop it
    // must not go on.
    bool settleUnwrittenEdit();

    void BLDPEditValueChange();
    void BLDPZapiszClick();
    void BLDPZamknijClick();
    void WykonajValueKeyExecute();

    // What the game makes of the line: why it skips it, the line it reads instead, the value it
    // gets. Shown under the boxes while there is something to say.
    void setGameReading(const GameReading *reading) { m_gameReading = reading; }
    void showGameNote();
    QLabel *gameNoteLabel() const { return m_gameNote; }

    // Asked as a picker opens: the installed folder of the game whose music and fonts it offers.
    using GameFolderLookup = std::function<QString()>;
    void setGameFolderLookup(GameFolderLookup lookup) { m_gameFolder = std::move(lookup); }

    QLineEdit *keyBox() const { return m_key; }
    QLineEdit *valueBox() const { return m_value; }
    QComboBox *valueKinds() const { return m_kinds; }
    // The value check's message beside the kind legend; empty while the value passes.
    QLabel *valueCheckLabel() const { return m_checkMessage; }
    QToolButton *pickerButton() const { return m_picker; }

private:
    struct Picker
    {
        const char *subFolder;
        QString title;
        QString filter;
        QString initialName;
        QString defaultSuffix;
    };
    void pick(const Picker &picker);
    // Writes the line back unless the value fails its check or holds characters the code page
    // lacks; those are said in a warning and the panel stays open. True when nothing is left to
    // write.
    bool writeBack();
    // The message number of the value's check; 0 when it passes.
    int failedValueCheck() const;
    void showValueCheck();
    void setPickerEnabled(bool enabled);
    bool sectionHoldsFonts() const;
    // Hides the panel; the focus inside it goes back where it was before the panel opened.
    void closePanel();

    DragPanel *m_frame;
    IniDocument &m_document;
    const MessageTable &m_messages;
    UserPrompts &m_prompts;
    IniNode *m_node = nullptr;
    bool m_nodeHadEquals = false;
    QString m_filledKey;
    QString m_filledValue;

    QLabel *m_sectionText = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_value = nullptr;
    QPalette m_valuePalette;
    QLabel *m_checkMessage = nullptr;
    QLabel *m_gameNote = nullptr;
    const GameReading *m_gameReading = nullptr;
    QToolButton *m_picker = nullptr;
    QAction *m_pickAction = nullptr;
    QComboBox *m_kinds = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QPointer<QWidget> m_returnFocus;
    GameFolderLookup m_gameFolder;

Q_SIGNALS:
    // A line was written back: first the description record of its key box's text is due,
    // then the line counts as written.
    void descriptionCommitRequested(const QByteArray &key);
    void lineWritten();
};
