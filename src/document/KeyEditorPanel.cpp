/*
 * Lets the user edit one line of the document as a key and a value, in a body laid into a
 * DragPanel frame. open() settles an unwritten edit, shows the frame and fills the boxes from a
 * node; each text change then reruns the value check, and writeBack() checks the boxes again,
 * joins them and hands the line to the document. The texts as filled are kept, and while the frame
 * is shown a difference from them means a pending edit. The node can be removed while the panel
 * stands open, so writing first asks the document whether it still holds it.
 */
#include "document/KeyEditorPanel.h"

#include "common/AccessibleTexts.h"
#include "common/DragPanel.h"
#include "common/LazyIcon.h"
#include "common/MessageTable.h"
#include "common/WidgetHints.h"
#include "document/GameReadingText.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "document/KeyKind.h"
#include "document/TextUtilities.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

constexpr int kFieldGap = 5;

const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kFuchsia(255, 0, 255);

// The program's own comparisons: upper-case a to z only, and either separator counts as one.
QByteArray comparable(const QString &text, bool pathLike = false)
{
    QByteArray bytes = UpperAZ(CodePage::encode(text));
    // With pathLike, "C:\Game" and "c:/game" both become "C:/GAME".
    if (pathLike)
        bytes.replace('\\', '/');
    return bytes;
}

// The colour a key line's first character gives the key box; none for any other character.
std::optional<QColor> keyColour(QByteArrayView line)
{
    switch (keyKindOf(line)) {
    case KeyKind::Logical:
        return kMaroon;
    case KeyKind::Text:
        return kBlue;
    case KeyKind::Whole:
        return kRed;
    case KeyKind::Real:
        return kFuchsia;
    case KeyKind::None:
        break;
    }
    return std::nullopt;
}

// The callers pass the colours that keyColour() returns, so the legend explains the key box only
// while the two agree.
QLabel *legendBox(const char *name, const QString &letter, const QColor &colour,
                  const QString &hint, QWidget *parent)
{
    auto *box = new QLabel(letter, parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignCenter);
    // A plain frame is drawn in the palette's WindowText colour, so setting that one role below
    // colours both the border and the letter.
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setFixedSize(18, 18);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, colour);
    box->setPalette(palette);
    applyHint(box, hint);
    box->setAccessibleName(letter);
    return box;
}

} // namespace

KeyEditorPanel::KeyEditorPanel(DragPanel *frame, IniDocument &document,
                               const MessageTable &messages, UserPrompts &prompts)
    : QWidget(frame), m_frame(frame), m_document(document), m_messages(messages), m_prompts(prompts)
{
    setObjectName(QStringLiteral("KeyEditorBody"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kFieldGap);

    auto *sectionLabel = new QLabel(QStringLiteral("Sekcja"), this);
    sectionLabel->setObjectName(QStringLiteral("LDPlSection"));
    m_sectionText = new QLabel(this);
    m_sectionText->setObjectName(QStringLiteral("LDPlSectionE"));
    // A label guesses the format by default; a section name that looks like markup must show as it
    // is written.
    m_sectionText->setTextFormat(Qt::PlainText);
    m_sectionText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sectionText->setAccessibleName(QStringLiteral("Sekcja"));
    AccessibleTexts::readTextAsName(m_sectionText);
    grid->addWidget(sectionLabel, 0, 0);
    grid->addWidget(m_sectionText, 0, 1, 1, 2);

    auto *keyLabel = new QLabel(QStringLiteral("Klucz"), this);
    keyLabel->setObjectName(QStringLiteral("LDPlKey"));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("BLDPEditKey"));
    m_key->setMinimumWidth(260);
    // A line edit keeps 32,767 characters by default; a longer key must come back whole.
    m_key->setMaxLength(std::numeric_limits<int>::max());
    applyHint(m_key, QStringLiteral("Pole edycji nazwy klucza\r\n\r\nAby ustawić klucz jako "
                                    "nieaktywny wpisz // lub ;  przed nazwą klucza"));
    m_key->setAccessibleName(QStringLiteral("Klucz"));
    keyLabel->setBuddy(m_key);
    grid->addWidget(keyLabel, 1, 0);
    grid->addWidget(m_key, 1, 1);

    auto *valueLabel = new QLabel(QStringLiteral("Wartość"), this);
    valueLabel->setObjectName(QStringLiteral("LDPlValue"));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("BLDPEditValue"));
    m_value->setMaxLength(std::numeric_limits<int>::max());
    applyHint(m_value, QStringLiteral("Pole edycji wartości klucza."));
    m_value->setAccessibleName(QStringLiteral("Wartość"));
    valueLabel->setBuddy(m_value);
    // Taken before any check has tinted the box: showValueCheck() starts from this palette each
    // time, which is how the tint goes away again.
    m_valuePalette = m_value->palette();
    // textEdited comes from the user's editing and not from setText(), so fill() and pick() do not
    // run this slot; fill() calls selectValueKind() itself.
    connect(m_value, &QLineEdit::textEdited, this, &KeyEditorPanel::BLDPEditValueChange);
    connect(m_value, &QLineEdit::returnPressed, this, &KeyEditorPanel::BLDPZapiszClick);
    // The check follows every change, also the key's (it tells the kind) and a picked file.
    connect(m_value, &QLineEdit::textChanged, this, &KeyEditorPanel::showValueCheck);
    connect(m_key, &QLineEdit::textChanged, this, &KeyEditorPanel::showValueCheck);

    m_pickAction = new QAction(this);
    m_pickAction->setObjectName(QStringLiteral("WykonajValueKey"));
    // Read when the hidden panel first shows.
    m_pickAction->setIcon(lazyStandardIcon(QStyle::SP_DirOpenIcon, this));
    applyHint(m_pickAction, QStringLiteral("|Wybierz czionkę / plik muzyki /"));
    connect(m_pickAction, &QAction::triggered, this, &KeyEditorPanel::WykonajValueKeyExecute);
    m_picker = new QToolButton(this);
    m_picker->setObjectName(QStringLiteral("SBValueGo"));
    m_picker->setIcon(m_pickAction->icon());
    applyHint(m_picker, QStringLiteral("|Wybierz czionkę / plik muzyki /"));
    m_picker->setAccessibleName(QStringLiteral("Wybierz czcionkę lub plik muzyki"));
    // The button only triggers the action and does not share its state, which is why
    // setPickerEnabled() has to switch both.
    connect(m_picker, &QToolButton::clicked, m_pickAction, &QAction::trigger);
    grid->addWidget(valueLabel, 2, 0);
    grid->addWidget(m_value, 2, 1);
    grid->addWidget(m_picker, 2, 2);
    // The key box ends where the value box does, left of the picker button.
    grid->setColumnStretch(1, 1);

    m_kinds = new QComboBox(this);
    m_kinds->setObjectName(QStringLiteral("CBTypValue"));
    // The order matters: selectValueKind() selects an entry by TextOrNumber, Music or Font as its
    // row, and WykonajValueKeyExecute() reads the row back the same way. fillValueKinds() later
    // replaces the texts in the same order.
    m_kinds->addItems(
        {QStringLiteral("Tekst, liczba"), QStringLiteral("Muzyka"), QStringLiteral("Czcionka")});
    m_kinds->setAccessibleName(QStringLiteral("Rodzaj wartości"));
    grid->addWidget(m_kinds, 3, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(legendBox("LegendB", QStringLiteral("b"), kMaroon,
                                QStringLiteral("|Klucz zaczynający się od literki b to  zmienna "
                                               "logiczna akceptowane wartości to 0 i 1."),
                                this));
    bottom->addWidget(legendBox("LegendS", QStringLiteral("s"), kBlue,
                                QStringLiteral("|Klucz zaczynający się od literki s to  zmienna "
                                               "łańcuchowa akceptowane wartości to tekst."),
                                this));
    bottom->addWidget(legendBox("LegendI", QStringLiteral("i"), kRed,
                                QStringLiteral("|Klucz zaczynający się od literki i to  zmienna "
                                               "numeryczna akceptowane wartości to liczby "
                                               "całkowite.."),
                                this));
    bottom->addWidget(legendBox("LegendF", QStringLiteral("f"), kFuchsia,
                                QStringLiteral("|Klucz zaczynający się od literki f to  zmienna "
                                               "numeryczna zmiennoprzecinkowa, akceptowane "
                                               "wartości to liczby rzeczywiste."),
                                this));
    m_checkMessage = new QLabel(this);
    m_checkMessage->setObjectName(QStringLiteral("LDPlValueCheck"));
    m_checkMessage->setTextFormat(Qt::PlainText);
    QPalette checkPalette = m_checkMessage->palette();
    checkPalette.setColor(QPalette::WindowText, kRed);
    m_checkMessage->setPalette(checkPalette);
    bottom->addSpacing(kFieldGap);
    bottom->addWidget(m_checkMessage);
    // The stretch takes the spare width, which keeps the two buttons at the right edge.
    bottom->addStretch(1);
    m_save = new QPushButton(QStringLiteral("Zapisz"), this);
    m_save->setObjectName(QStringLiteral("BLDPZapisz"));
    connect(m_save, &QPushButton::clicked, this, &KeyEditorPanel::BLDPZapiszClick);
    m_close = new QPushButton(QStringLiteral("Zamknij"), this);
    m_close->setObjectName(QStringLiteral("BLDPZamknij"));
    connect(m_close, &QPushButton::clicked, this, &KeyEditorPanel::BLDPZamknijClick);
    bottom->addWidget(m_save);
    bottom->addWidget(m_close);
    grid->addLayout(bottom, 4, 0, 1, 3);

    m_gameNote = new QLabel(this);
    m_gameNote->setObjectName(QStringLiteral("LDPlGameRead"));
    m_gameNote->setTextFormat(Qt::PlainText);
    m_gameNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_gameNote->setAccessibleName(QStringLiteral("Co czyta gra"));
    AccessibleTexts::readTextAsName(m_gameNote);
    // Hidden from the start to match its empty text; showGameNote() relies on the two agreeing
    // when it decides that nothing has changed.
    m_gameNote->hide();
    grid->addWidget(m_gameNote, 5, 0, 1, 3);

    frame->bodyLayout()->addWidget(this);

    // The panel is built after the rest of the window: without this its boxes would come last
    // in the window's tab chain.
    QWidget *const chain[] = {m_key, m_value, m_picker, m_kinds, m_save, m_close};
    // setTabOrder() links one pair at a time, so each pair has to start with the widget that ended
    // the one before.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Returns false, with the panel left as it was, only when the user chose to save the pending edit
// and writeBack() refused it. The edit must be settled first, because fill() overwrites both the
// boxes and the node they belong to.
bool KeyEditorPanel::open(IniNode *node)
{
    if (!settleUnwrittenEdit())
        return false;
    // Read after the edit is settled, since a save closes the panel and may have moved the focus
    // back outside. When the focus is already inside the frame, the widget remembered earlier is
    // kept, so going from line to line still returns to where the user came from.
    QWidget *focused = QApplication::focusWidget();
    if (focused && !m_frame->isAncestorOf(focused))
        m_returnFocus = focused;
    m_picker->setText(QString());
    m_frame->adjustSize();
    // Shown before fill(), because showGameNote() refits the frame to its note only while the
    // frame is visible.
    m_frame->show();
    m_frame->raise();
    fill(node);
    // Opened from the keyboard, the value is what the user came to edit.
    m_value->setFocus(Qt::OtherFocusReason);
    return true;
}

void KeyEditorPanel::closePanel()
{
    // Asked before hiding, since a hidden frame loses the focus. When the user is already working
    // elsewhere, closing the panel leaves the focus there.
    const bool hadFocus = m_frame->isAncestorOf(QApplication::focusWidget());
    m_frame->hide();
    if (hadFocus && m_returnFocus && m_returnFocus->isVisible())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
}

// Puts a node's line into the boxes and remembers both as the state to compare with. A null or
// removed node changes nothing. The order counts: selectValueKind() reads the section label and
// the value box, so both must be set before it.
void KeyEditorPanel::fill(IniNode *node)
{
    if (!node || !m_document.contains(node))
        return;
    m_node = node;
    // The view returned by line() is converted to an IniLine here, which copies the bytes; the
    // reference keeps that copy alive to the end of the function, and the key and value views
    // below point into it.
    const IniLine &line = node->line();
    // Remembered for writeBack(), which needs to know whether an empty key box means a line
    // without "=" or a key with an empty name.
    m_nodeHadEquals = line.isKey();
    m_sectionText->setText(IniTreeModel::shownText(node->topLevelAncestor()->text()));
    m_key->setText(m_nodeHadEquals ? CodePage::decode(line.keyName()) : QString());
    if (const auto colour = keyColour(line.bytes())) {
        QPalette palette = m_key->palette();
        palette.setColor(QPalette::Text, *colour);
        m_key->setPalette(palette);
    }
    // A line without "=" goes into the value box whole, with the key box empty: "[Main]" is edited
    // as a value, while "iLives=3" gives "iLives" and "3".
    const QByteArrayView value = m_nodeHadEquals ? line.value() : line.bytes();
    m_value->setText(CodePage::decode(TrimLowCharacters(value)));
    // Read back from the boxes rather than from the line, so that trimming the value does not by
    // itself count as an edit.
    m_filledKey = m_key->text();
    m_filledValue = m_value->text();
    setPickerEnabled(true);
    selectValueKind(false);
    showGameNote();
}

// Shows what the game reads of the current line, or hides the label when there is no node, no
// reading or nothing to say. The frame is refitted only when the note really changes.
void KeyEditorPanel::showGameNote()
{
    const bool filled = m_node && m_document.contains(m_node) && m_gameReading;
    const QString note =
        filled ? GameReadingText::note(*m_gameReading, m_document, m_node, m_messages) : QString();
    // Nothing is left to do when the text is the same and the label is hidden exactly when the
    // note is empty. isHidden() tells the label's own state even while the frame around it is not
    // shown, which isVisible() would not.
    if (note == m_gameNote->text() && m_gameNote->isHidden() == note.isEmpty())
        return;
    m_gameNote->setText(note);
    m_gameNote->setVisible(!note.isEmpty());
    // The frame's layouts keep the panel's old size until they are worked out again, and
    // adjustSize() asks them first: the frame would keep the previous line's size and could cut
    // the note.
    updateGeometry();
    if (m_frame->isVisible()) {
        if (QLayout *layout = m_frame->layout())
            layout->activate();
        m_frame->adjustSize();
    }
}

void KeyEditorPanel::setPickerEnabled(bool enabled)
{
    m_picker->setEnabled(enabled);
    m_pickAction->setEnabled(enabled);
    m_kinds->setEnabled(enabled);
}

// Works on the label's text, so it answers for the section last filled in. "FONTS" anywhere in it
// is enough, in any case: "[MyFonts]" becomes "[MYFONTS]" and matches.
bool KeyEditorPanel::sectionHoldsFonts() const
{
    return comparable(m_sectionText->text()).contains("FONTS");
}

// Chooses the kind from the section first and the value second: in a fonts section even "song.mp3"
// gives Font, elsewhere it gives Music. Anything else is text, with the picker and the kinds box
// disabled.
void KeyEditorPanel::selectValueKind(bool newLine)
{
    // A picker entry is only any use with its picker at hand.
    if (sectionHoldsFonts()) {
        m_kinds->setCurrentIndex(Font);
        setPickerEnabled(true);
    } else if (comparable(m_value->text()).contains("MP3")) {
        m_kinds->setCurrentIndex(Music);
        setPickerEnabled(true);
    } else {
        m_kinds->setCurrentIndex(TextOrNumber);
        setPickerEnabled(false);
    }
    // A new line overrides the choice above: it starts as text, but the controls stay enabled so
    // that the user can pick another kind.
    if (newLine) {
        m_kinds->setCurrentIndex(TextOrNumber);
        setPickerEnabled(true);
    }
}

void KeyEditorPanel::fillValueKinds()
{
    // clear() drops the selection, so the row is saved first and restored after the new texts are
    // in. An empty box reports -1, which becomes the first entry.
    const int selected = qMax(0, m_kinds->currentIndex());
    m_kinds->clear();
    m_kinds->addItems({m_messages.text(MessageTable::KindTextOrNumber),
                       m_messages.text(MessageTable::KindMusic),
                       m_messages.text(MessageTable::KindFont)});
    m_kinds->setCurrentIndex(selected);
    // The panel is wide enough for any check message from the start, so it never cuts one.
    int widest = 0;
    for (int number :
         {MessageTable::NotLogical, MessageTable::NotWholeNumber, MessageTable::NotRealNumber})
        widest =
            qMax(widest, m_checkMessage->fontMetrics().horizontalAdvance(m_messages.text(number)));
    m_checkMessage->setMinimumWidth(widest);
}

// Drops the panel's node before its handle can die: clearing or loading the document again ends
// every handle, and m_node would dangle. A null node means the whole document. The boxes keep
// their texts, but without a node they no longer count as an edit.
void KeyEditorPanel::forgetNodesUnder(const IniNode *node)
{
    if (!node || IniDocument::isUnder(m_node, node))
        m_node = nullptr;
}

// The frame must be shown for an edit to count: after the user declines to save, the changed texts
// stay in the hidden boxes, and the next open() would ask about them again.
bool KeyEditorPanel::hasUnwrittenEdit() const
{
    return !m_frame->isHidden() && m_node && m_document.contains(m_node) &&
           (m_key->text() != m_filledKey || m_value->text() != m_filledValue);
}

// True means the caller may go on, whether there was no edit, the user declined to save, or the
// save went through. Declining does not reset the boxes; the caller's fill() or closePanel() drops
// the edit.
bool KeyEditorPanel::settleUnwrittenEdit()
{
    if (!hasUnwrittenEdit() || !m_prompts.question(m_messages.text(MessageTable::UnsavedKeyEdit)))
        return true;
    return writeBack();
}

// Returns the number of the message to show, or 0 when the value passes. An empty value passes for
// every kind. The kind comes from the key box as typed now, so changing "s" to "i" at the start of
// a key can make the same value fail.
int KeyEditorPanel::failedValueCheck() const
{
    const QString value = m_value->text();
    if (value.isEmpty())
        return 0;
    return valueCheckMessage(keyKindOf(QStringView(m_key->text())), value);
}

void KeyEditorPanel::showValueCheck()
{
    const int failed = failedValueCheck();
    const QString text = failed ? m_messages.text(failed) : QString();
    m_checkMessage->setText(text);
    m_value->setAccessibleDescription(text);
    QPalette palette = m_valuePalette;
    if (failed)
        palette.setColor(QPalette::Base, QColor(255, 200, 200));
    // Set on success as well, since that is what removes the tint of an earlier failure.
    m_value->setPalette(palette);
}

void KeyEditorPanel::BLDPEditValueChange()
{
    if (!m_key->text().isEmpty()) {
        // Both sides are trimmed and upper-cased, so the new line's text is still recognised after
        // changes in case or outer blanks.
        const bool newLine = TrimLowCharacters(comparable(m_key->text())) ==
                             TrimLowCharacters(comparable(m_messages.text(MessageTable::NewLine)));
        selectValueKind(newLine);
    }
}

// Returns false when a check refuses the boxes; the panel then stays open with the texts as typed.
// All checks come before setText(), so a refused edit leaves the document untouched.
bool KeyEditorPanel::writeBack()
{
    // The line may have been deleted while the panel stood open: then there is nothing to write.
    if (!m_node || !m_document.contains(m_node)) {
        closePanel();
        // Counts as settled, so that open() can go on to another line.
        return true;
    }
    if (const int failed = failedValueCheck()) {
        m_prompts.warning(m_messages.text(failed));
        return false;
    }
    // Written as they are, such characters would come back as "?".
    const QString missing = CodePage::unencodable(m_key->text() + m_value->text());
    if (!missing.isEmpty()) {
        m_prompts.warning(m_messages.text(MessageTable::UnencodableCharacters) + missing);
        return false;
    }
    // Encoded only after the test for unencodable characters, so no character of either box is
    // replaced here.
    const QByteArray key = CodePage::encode(m_key->text());
    const QByteArray value = CodePage::encode(m_value->text());
    // A line without "=" whose key box stays empty (a section, a comment, a new line) keeps
    // having none; otherwise it would turn into a key line with an empty name.
    const bool asKeyLine = m_nodeHadEquals || !key.isEmpty();
    // Saved and loaded again, "[x]=1" would start a section and take the lines after it; the
    // profile writer refuses such a key too.
    if (asKeyLine && ProfileNames::trimmed(key).startsWith('[')) {
        m_prompts.warning(m_messages.text(MessageTable::KeyNameStartsSection));
        return false;
    }
    // "iLives" and "3" give "iLives=3". A line that had "=" keeps it even when the key box has
    // been emptied, so "3" alone would then be written as "=3".
    m_document.setText(m_node, asKeyLine ? key + '=' + value : value);
    // The key goes out as encoded bytes and is empty for a line written without "=".
    Q_EMIT descriptionCommitRequested(key);
    // Closed before lineWritten() goes out: while the frame is shown the boxes still differ from
    // the filled texts, and a receiver that opens another line would make the panel ask about the
    // edit just written.
    closePanel();
    Q_EMIT lineWritten();
    return true;
}

void KeyEditorPanel::BLDPZapiszClick()
{
    writeBack();
}

void KeyEditorPanel::BLDPZamknijClick()
{
    // After a save, writeBack() has already closed the panel, and closePanel() finds the frame
    // hidden. When the save is refused the panel stays open.
    if (settleUnwrittenEdit())
        closePanel();
}

void KeyEditorPanel::WykonajValueKeyExecute()
{
    switch (m_kinds->currentIndex()) {
    case Music:
        pick({"Data/Music/", m_messages.text(MessageTable::MusicFilesTitle),
              QStringLiteral("*.mp3 (*.mp3 *.MP3)"), QStringLiteral("*.mp3"),
              QStringLiteral("mp3")});
        break;
    case Font:
        // Font can be chosen by hand wherever the kinds box is enabled, for example beside an MP3
        // value, so the section is checked again here.
        if (sectionHoldsFonts())
            pick({"Data/Fonts/", m_messages.text(MessageTable::FontFilesTitle),
                  QStringLiteral("*.fnt (*.fnt *.FNT)"), QStringLiteral("*.fnt"), QString()});
        else
            m_prompts.warning(m_messages.text(MessageTable::NoData));
        break;
    default:
        break;
    }
}

// Lets the user choose a file and puts its name into the value box. Only the box changes; the
// document gets the value when the panel is saved.
void KeyEditorPanel::pick(const Picker &picker)
{
    QString folder = m_gameFolder ? m_gameFolder() : QString();
    // An unknown game folder stays empty rather than becoming the file system's root.
    if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += u'/';
    // "C:/Game" gives "C:/Game/Data/Music/" for music; with no known game folder the path stays
    // the relative "Data/Music/".
    const QString pickFolder = folder + QLatin1String(picker.subFolder);

    FileDialogRequest request;
    request.title = picker.title;
    request.directory = pickFolder;
    request.fileName = picker.initialName;
    request.filters = {picker.filter};
    request.defaultSuffix = picker.defaultSuffix;
    const QString chosen = m_prompts.openFileName(request);
    if (chosen.isEmpty())
        return;

    // Each override must be matched by the restore at the end, so a return added between the two
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString value = m_value->text();
    if (!QFileInfo::exists(chosen)) {
        m_prompts.warning(m_messages.text(MessageTable::NoData));
    } else if (comparable(chosen, true).contains(comparable(pickFolder, true)) &&
               value.contains(u'\\')) {
        // The value keeps its own folder; only the file name changes.
        const qsizetype cut = qMax(value.lastIndexOf(u'\\'), value.lastIndexOf(u'/'));
        // For "Data\Music\old.mp3", cut is 10, so "Data\Music\" stays and a chosen "new.mp3" gives
        // "Data\Music\new.mp3". A value without a backslash, or a file outside the picker's
        // folder, does not get here and leaves the box as it was.
        m_value->setText(value.left(cut + 1) + QFileInfo(chosen).fileName());
    }
    QApplication::restoreOverrideCursor();
}
