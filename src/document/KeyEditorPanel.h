#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>

class DragPanel;
class IniDocument;
class IniNode;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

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

    KeyEditorPanel(DragPanel *frame, IniDocument &document);
    KeyEditorPanel(const KeyEditorPanel &) = delete;
    KeyEditorPanel &operator=(const KeyEditorPanel &) = delete;

    DragPanel *frame() const { return m_frame; }
    // The line the panel was filled from; nullptr when none (or it went away).
    IniNode *node() const { return m_node; }

    // Shows the panel and fills it from node (nullptr: shown, nothing filled).
    void open(IniNode *node);
    void fill(IniNode *node);
    void selectValueKind(bool newLine);
    // The value-kind list's texts from messages 30 to 32, keeping the selected entry.
    void fillValueKinds();
    // The document is about to lose node with everything under it (nullptr: all of it).
    void forgetNodesUnder(const IniNode *node);

    void BLDPEditValueChange();
    void BLDPZapiszClick();
    void BLDPZamknijClick();
    void WykonajValueKeyExecute();

    // The installed folder of the game whose music and fonts the pickers offer.
    std::function<QString()> gameFolder = [] {
        return QString();
    };
    // Commits the description record of the written line; gets the key box's text.
    std::function<void(const QByteArray &key)> commitDescription = [](const QByteArray &) {
    };
    // Called after a line was written back.
    std::function<void()> lineWritten = [] {
    };

    QLineEdit *keyBox() const { return m_key; }
    QLineEdit *valueBox() const { return m_value; }
    QComboBox *valueKinds() const { return m_kinds; }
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
    void setPickerEnabled(bool enabled);
    bool sectionHoldsFonts() const;
    // Hides the panel; the focus inside it goes back where it was before the panel opened.
    void closePanel();

    DragPanel *m_frame;
    IniDocument &m_document;
    IniNode *m_node = nullptr;
    bool m_nodeHadEquals = false;

    QLabel *m_sectionText = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_value = nullptr;
    QToolButton *m_picker = nullptr;
    QAction *m_pickAction = nullptr;
    QComboBox *m_kinds = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QPointer<QWidget> m_returnFocus;
};
