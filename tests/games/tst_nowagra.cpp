/*
 * Drives the add-or-edit dialog TFNowaGra through its own widgets, found by object name, and
 * checks layout, texts, enabled states, filled-in paths, file pickers and closing outcomes. init()
 * builds a fresh dialog for each test over a temporary folder, with a scripted prompts object
 * answering in place of real message and file dialogs. Apart from the layout checks, a test first
 * picks a mode with prepareNew() or prepareEdit(), then types, clicks or leaves boxes, and reads
 * back the widgets, texts() or result(). Answers and warnings are queued before the action that
 * uses them, and cleanup() fails the test if the script reports problems.
 */
#include "ScriptedPrompts.h"
#include "common/Settings.h"
#include "games/TFNowaGra.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots as tests, once per row where a slot has a _data() partner, and
// calls init() and cleanup() around each row. No row can therefore rely on what an earlier one
// typed.
class TestNowaGra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void dialogLook();
    void tabOrderFollowsTheFields();
    void boxesFollowTheirLabelsWhenShown();
    void subFolderDefaultsToTheName();
    void dodajFollowsTheName_data();
    void dodajFollowsTheName();
    void enterFillsPathsFromTheRegistry_data();
    void enterFillsPathsFromTheRegistry();
    void enterDoesNotCloseTheDialog();
    void editModeKeepsTheSubFolder();
    void buttonsGiveTheirOutcome_data();
    void buttonsGiveTheirOutcome();
    void textsTheCodePageCannotHoldAreRefused_data();
    void textsTheCodePageCannotHoldAreRefused();
    void prepareClearsThePreviousUse();
    void browseDialogsAskWhatTheyShould();
    void pickersStartNearTheGame_data();
    void pickersStartNearTheGame();
    void iconPreview_data();
    void iconPreview();

private:
    // Valid only between init() and cleanup(), since m_dir is null outside them.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QLineEdit *box(const char *name) const;
    QPushButton *button(const char *name) const;
    void leave(QWidget *widget);

    // The order matters if cleanup() is cut short: members are destroyed from the last up, so the
    // dialog goes before the prompts it was given by reference, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TFNowaGra> m_dialog;
};

void TestNowaGra::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prompts = std::make_unique<ScriptedPrompts>();
    // The same object is installed globally and handed to the dialog below, so prompts raised by
    // either route end up in one script.
    UserPrompts::install(m_prompts.get());
    // Settings is a singleton that outlives each test; pointing it into the new folder here and
    // clearing it in cleanup() keeps tests apart.
    Settings::instance().initialize(path(u"zantix_ini"_s));
    m_dialog = std::make_unique<TFNowaGra>(Settings::instance(), *m_prompts);
    // This folder need not exist: the tests that depend on it compare the resulting paths only as
    // text.
    m_dialog->setPersonalDir(u"/home/u/Documents"_s);
    // Stands in for the lookup of installed games. The keys have no blanks, so a typed "Fallout 3"
    // must arrive as "Fallout3". One folder ends in a separator and the other does not, which
    // covers both ways of joining the file name.
    m_dialog->setInstalledFolderLookup([](const QString &name) {
        if (name == u"Fallout3"_s)
            return u"/games/Fallout 3/"_s;
        if (name == u"Morrowind"_s)
            return u"/games/Morrowind"_s;
        // A null string means the game is not installed.
        return QString();
    });
}

void TestNowaGra::cleanup()
{
    // The dialog goes first because it was built on the prompts object. The global pointer is then
    // withdrawn before that object is freed, and the problems are read while it still lives.
    m_dialog.reset();
    UserPrompts::install(nullptr);
    QVERIFY2(m_prompts->problems().isEmpty(), qPrintable(m_prompts->problems()));
    m_prompts.reset();
    Settings::instance().clear();
    m_dir.reset();
}

QLineEdit *TestNowaGra::box(const char *name) const
{
    // A wrong name ends the whole run through qFatal(), so callers can use the result without a
    // null check. QVERIFY would not do here, as it returns without a value.
    auto *edit = m_dialog->findChild<QLineEdit *>(QLatin1String(name));
    if (!edit)
        qFatal("no box %s", name);
    return edit;
}

QPushButton *TestNowaGra::button(const char *name) const
{
    auto *item = m_dialog->findChild<QPushButton *>(QLatin1String(name));
    if (!item)
        qFatal("no button %s", name);
    return item;
}

void TestNowaGra::leave(QWidget *widget)
{
    // The event is sent straight to the widget, so its handling runs before this returns and
    // neither a visible window nor real focus is needed. The widget does not actually lose focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

void TestNowaGra::controlsStandWhereDesigned_data()
{
    // A width of -1 is not compared, which suits labels whose width depends on the font. An empty
    // hint is not compared either. The name, sub-folder and producer boxes have no row because
    // their x follows their labels; boxesFollowTheirLabelsWhenShown() covers them.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    QTest::newRow("exe") << u"ENowaSciezkaEXE"_s << QPoint(24, 131) << 521 << QString()
                         << u"Ścieżka"_s;
    QTest::newRow("ini") << u"ENowaSciezkaINI"_s << QPoint(24, 240) << 521 << QString()
                         << u"Ścieżka"_s;
    QTest::newRow("ico")
        << u"ENowaSciezkaICO"_s << QPoint(24, 312) << 521 << QString()
        << u"Scieżka dostępu do ikony gry wyświetlanej w menu (format .bmp lub .ico)"_s;
    QTest::newRow("anuluj") << u"ENowaAnuluj"_s << QPoint(250, 368) << 75 << u"Anuluj"_s
                            << u"Anuluj"_s;
    QTest::newRow("dodaj") << u"ENowaDodaj"_s << QPoint(339, 368) << 120 << u"Dodaj"_s
                           << u"Dodaj pozycję"_s;
    QTest::newRow("zapisz") << u"ENowaZapisz"_s << QPoint(472, 368) << 73 << u"Zapisz"_s
                            << u"Dodaj pozycję do menu i zamknij."_s;
    QTest::newRow("name label") << u"LNowaNameGame"_s << QPoint(24, 21) << -1
                                << u"Nazwa gry w menu"_s << QString();
    QTest::newRow("sub-folder label")
        << u"LNowaSubKatalog"_s << QPoint(24, 67) << -1 << u"Katalog opisów kluczy"_s << QString();
    QTest::newRow("exe label") << u"LNowaSciezkaEXE"_s << QPoint(24, 107) << -1
                               << u"Ścieżka dostępu do pliku wykonywalnego gry."_s << QString();
    QTest::newRow("producer label")
        << u"LNowaProducent"_s << QPoint(24, 180) << -1 << u"Producent danej gry"_s << QString();
    QTest::newRow("ini label") << u"LNowaSciezkaINI"_s << QPoint(24, 216) << -1
                               << u"Ścieżka dostępu do pliku konfiguracyjnego"_s << QString();
    QTest::newRow("ico label") << u"LNowaSciezkaICO"_s << QPoint(24, 287) << -1
                               << u"Ikona gry pokazywana w menu"_s << QString();
    QTest::newRow("Ico") << u"LNowaICO"_s << QPoint(24, 345) << -1 << u"Ico"_s
                         << u"Kliknij dwa razy by zmienić obrazek"_s;
    QTest::newRow("preview") << u"ImageIcoGame"_s << QPoint(24, 368) << 33 << QString()
                             << u"Kliknij dwa razy by zmienić ścieżkę dostępu do ikony"_s;
}

void TestNowaGra::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    // The dialog has not been shown yet, so these are the positions given at construction, before
    // showing moves any box.
    auto *widget = m_dialog->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->pos(), position);
    if (width >= 0)
        QCOMPARE(widget->width(), width);
    // An empty text skips the comparison for labels, as for the preview, but not for buttons,
    // whose caption is compared in each case. For line edits the text column is not used.
    if (auto *label = qobject_cast<QLabel *>(widget); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (auto *push = qobject_cast<QPushButton *>(widget))
        QCOMPARE(push->text(), text);
    if (!hint.isEmpty())
        QCOMPARE(widget->toolTip(), hint);
}

void TestNowaGra::dialogLook()
{
    QCOMPARE(m_dialog->objectName(), u"FNowaGra"_s);
    QCOMPARE(m_dialog->windowTitle(), u"Nowa gra w menu"_s);
    QCOMPARE(m_dialog->size(), QSize(568, 411));
    QCOMPARE(m_dialog->font().family(), u"Times New Roman"_s);
    QCOMPARE(m_dialog->font().pixelSize(), 16);
    QVERIFY(m_dialog->font().bold());
    // Two roles of the dialog's own palette are compared instead of a fixed colour, so the check
    // holds under any desktop theme.
    QCOMPARE(m_dialog->palette().color(QPalette::Window),
             m_dialog->palette().color(QPalette::ToolTipBase));
    QVERIFY(m_dialog->whatsThis().contains(u"Dodawanie do menu szybkiego wyboru pliku .INI"_s));
    // Help kept as rich text may hold the quotation marks as entities or as plain characters;
    // either form passes.
    QVERIFY(box("ENowaNAmeGame")->whatsThis().contains(u"&quot;ENTER&quot;"_s) ||
            box("ENowaNAmeGame")->whatsThis().contains(u"\"ENTER\""_s));
    // The double blank belongs to the expected text.
    QVERIFY(button("ENowaDodaj")->whatsThis().contains(u"Dodaj  pozycję do menu"_s));
    QCOMPARE(box("ENowaSubKatalog")->toolTip(), u"Katalog przechowywania plików opisu kluczy"_s);
    QCOMPARE(box("ENowaProducent")->toolTip(), u"Opcjonalnie, nazwa producenta gry"_s);
    QVERIFY(!button("ENowaDodaj")->isEnabled());
    // A browse action is named after its box with "Browse" added; the picker tests find the
    // actions by the same rule.
    for (const char *name : {"ENowaSciezkaEXE", "ENowaSciezkaINI", "ENowaSciezkaICO"})
        QVERIFY2(m_dialog->findChild<QAction *>(QLatin1String(name) + u"Browse"_s), name);
}

void TestNowaGra::tabOrderFollowsTheFields()
{
    const char *order[] = {"ENowaNAmeGame",   "ENowaSubKatalog", "ENowaSciezkaEXE",
                           "ENowaInstalacje", "ENowaProducent",  "ENowaSciezkaINI",
                           "ENowaSciezkaICO", "ENowaAnuluj",     "ENowaDodaj",
                           "ENowaZapisz"};
    // Ten names give nine steps; the last name is only checked as a successor.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *next = m_dialog->findChild<QWidget *>(QLatin1String(order[i]))->nextInFocusChain();
        // The focus chain also holds widgets that Tab passes over, such as labels, so these are
        // skipped. The chain is circular and the boxes accept Tab, so the search ends. A disabled
        // button still has its place in the chain, which is why ENowaDodaj can be checked here.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QLatin1String(order[i + 1]));
    }
}

void TestNowaGra::boxesFollowTheirLabelsWhenShown()
{
    // The caption is lengthened after construction, so the boxes can only end up right if their
    // places are worked out again when the dialog is shown.
    auto *nameLabel = m_dialog->findChild<QLabel *>(u"LNowaNameGame"_s);
    nameLabel->setText(u"A much longer translated caption of the name"_s);
    m_dialog->prepareNew();
    m_dialog->show();
    // The expected x of a box: the end of its label plus a gap of 3 pixels. Adding x and width
    // avoids QRect::right(), which is one pixel less.
    auto right = [this](const char *label) {
        auto *item = m_dialog->findChild<QLabel *>(QLatin1String(label));
        return item->x() + item->width() + 3;
    };
    QCOMPARE(box("ENowaNAmeGame")->x(), right("LNowaNameGame"));
    QCOMPARE(box("ENowaSubKatalog")->x(), right("LNowaSubKatalog"));
    QCOMPARE(box("ENowaProducent")->x(), right("LNowaProducent"));
    const QLineEdit *exe = box("ENowaSciezkaEXE");
    // The producer box starts after its label but ends level with the exe box. With the exe box at
    // x 24 and 521 wide the edge is 544, so a producer box starting at 157 has to be 388 wide.
    QCOMPARE(box("ENowaProducent")->geometry().right(), exe->geometry().right());
    // The name is still empty here, yet the button is enabled: typing a name or leaving a box is
    // what judges the name.
    QVERIFY(!button("ENowaDodaj")->isEnabled());
    m_dialog->hide();
}

void TestNowaGra::subFolderDefaultsToTheName()
{
    m_dialog->prepareNew();
    // The leading blank is deliberate: the sub-folder takes the name exactly as typed, without
    // trimming.
    QTest::keyClicks(box("ENowaNAmeGame"), u" Nowa Gra"_s);
    leave(box("ENowaNAmeGame"));
    QCOMPARE(box("ENowaSubKatalog")->text(), u" Nowa Gra"_s);

    m_dialog->prepareNew();
    // A sub-folder that is already filled in must survive leaving the name box.
    box("ENowaSubKatalog")->setText(u"Opisy"_s);
    QTest::keyClicks(box("ENowaNAmeGame"), u"Inna"_s);
    leave(box("ENowaNAmeGame"));
    QCOMPARE(box("ENowaSubKatalog")->text(), u"Opisy"_s);

    // A sub-folder of blanks counts as none.
    m_dialog->prepareNew();
    box("ENowaSubKatalog")->setText(u"  "_s);
    QTest::keyClicks(box("ENowaNAmeGame"), u"Trzecia"_s);
    leave(box("ENowaNAmeGame"));
    QCOMPARE(box("ENowaSubKatalog")->text(), u"Trzecia"_s);
}

void TestNowaGra::dodajFollowsTheName_data()
{
    // A name counts only if something other than blanks is in it, though blanks around it do no
    // harm.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("name") << u"Gothic"_s << true;
    QTest::newRow("blanks only") << u"   "_s << false;
    QTest::newRow("name with blanks") << u"  Gothic 3 "_s << true;
}

void TestNowaGra::dodajFollowsTheName()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    m_dialog->prepareNew();
    // Typing alone has to update the button; the name box is not left before the comparison.
    QTest::keyClicks(box("ENowaNAmeGame"), typed);
    QCOMPARE(button("ENowaDodaj")->isEnabled(), enabled);
    // Leaving the other boxes updates it as well.
    box("ENowaNAmeGame")->setText(QString());
    // A box other than the name box is left each time, once with the name emptied and once with it
    // restored, so both directions of the change are covered.
    leave(box("ENowaProducent"));
    QVERIFY(!button("ENowaDodaj")->isEnabled());
    box("ENowaNAmeGame")->setText(typed);
    leave(box("ENowaSciezkaINI"));
    QCOMPARE(button("ENowaDodaj")->isEnabled(), enabled);
}

void TestNowaGra::enterFillsPathsFromTheRegistry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("exeBefore");
    QTest::addColumn<QString>("iniBefore");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("ini");

    // The lookup gives "/games/Fallout 3/", to which "Fallout3.exe" is added. The configuration
    // folder is also "Fallout3", while the file in it is "Fallout.INI", without the digit.
    QTest::newRow("Fallout 3") << u"Fallout 3"_s << QString() << QString()
                               << u"/games/Fallout 3/Fallout3.exe"_s
                               << u"/home/u/Documents/My Games/Fallout3/Fallout.INI"_s;
    // The lookup returns "/games/Morrowind" here, so a separator has to be put in before the file
    // name.
    QTest::newRow("folder without a separator")
        << u"Morrowind"_s << QString() << QString() << u"/games/Morrowind/Morrowind.exe"_s
        << u"/home/u/Documents/My Games/Morrowind/Morrowind.INI"_s;
    // With no installed folder only the separator and file name remain, giving "/Gothic.exe". The
    // configuration path does not depend on the lookup.
    QTest::newRow("not installed") << u"Gothic"_s << QString() << QString() << u"/Gothic.exe"_s
                                   << u"/home/u/Documents/My Games/Gothic/Gothic.INI"_s;
    QTest::newRow("blank name") << u"   "_s << QString() << QString() << u"/.exe"_s
                                << u"/home/u/Documents/My Games//.INI"_s;
    // Text already in a path box is never replaced by Enter.
    QTest::newRow("both filled") << u"Fallout 3"_s << u"a.exe"_s << u"b.ini"_s << u"a.exe"_s
                                 << u"b.ini"_s;
    // Each box is judged by itself: the exe box holding a blank and a tab is filled, while "b.ini"
    // stays.
    QTest::newRow("blank boxes count as empty") << u"Fallout 3"_s << u" \t"_s << u"b.ini"_s
                                                << u"/games/Fallout 3/Fallout3.exe"_s << u"b.ini"_s;
    // The name has 36 characters. The folder keeps them all, but the file name stops after 32,
    // which is the alphabet and "abcdef". The "x" keeps the exe box out of this row.
    QTest::newRow("long name cut to 32")
        << u"Abcdefghijklmnopqrstuvwxyzabcdefghij"_s << u"x"_s << QString() << u"x"_s
        << u"/home/u/Documents/My Games/Abcdefghijklmnopqrstuvwxyzabcdefghij/"
           u"Abcdefghijklmnopqrstuvwxyzabcdef.INI"_s;
}

void TestNowaGra::enterFillsPathsFromTheRegistry()
{
    QFETCH(QString, name);
    QFETCH(QString, exeBefore);
    QFETCH(QString, iniBefore);
    QFETCH(QString, exe);
    QFETCH(QString, ini);
    // This has to come before the boxes are set, since it empties them.
    m_dialog->prepareNew();
    box("ENowaSciezkaEXE")->setText(exeBefore);
    box("ENowaSciezkaINI")->setText(iniBefore);
    QTest::keyClicks(box("ENowaNAmeGame"), name);
    QTest::keyClick(box("ENowaNAmeGame"), Qt::Key_Return);
    QCOMPARE(box("ENowaSciezkaEXE")->text(), exe);
    QCOMPARE(box("ENowaSciezkaINI")->text(), ini);
    // Removing blanks and cutting apply to the paths only; the name stays as typed.
    QCOMPARE(box("ENowaNAmeGame")->text(), name);
}

void TestNowaGra::enterDoesNotCloseTheDialog()
{
    m_dialog->prepareNew();
    m_dialog->show();
    QTest::keyClicks(box("ENowaNAmeGame"), u"Gothic"_s);
    // Enter in a QDialog can press a default button, but not a disabled one. Without this check
    // the test could pass merely because there was nothing to press.
    QVERIFY(button("ENowaDodaj")->isEnabled());
    QTest::keyClick(box("ENowaNAmeGame"), Qt::Key_Return);
    QVERIFY(m_dialog->isVisible());
    // No button has given an outcome, so the result still reads as cancelled.
    QCOMPARE(m_dialog->result(), int(TFNowaGra::Cancel));
    m_dialog->hide();
}

void TestNowaGra::editModeKeepsTheSubFolder()
{
    // The fields are name, exe path, producer, configuration path, sub-folder and icon path. The
    // sub-folder differs from the name, so copying the name over it would be noticed.
    const GameEntry entry{u"Gothic"_s,        u"/g/gothic.exe"_s, u"Piranha"_s,
                          u"/g/gothic.ini"_s, u"GothicDir"_s,     u"/g/gothic.bmp"_s};
    m_dialog->prepareEdit(entry);
    m_dialog->show();
    QVERIFY(m_dialog->editMode());
    QVERIFY(!box("ENowaSubKatalog")->isEnabled());
    QVERIFY(button("ENowaZapisz")->isEnabled());
    QVERIFY(!button("ENowaDodaj")->isEnabled());
    // The cursor stands at the end of the loaded text, so the typed part is appended and the name
    // becomes "Gothic II".
    QTest::keyClicks(box("ENowaNAmeGame"), u" II"_s);
    leave(box("ENowaNAmeGame"));
    leave(box("ENowaSciezkaEXE"));
    // Leaving boxes re-evaluates this button for a new game, but in edit mode it has to stay off
    // even with a valid name.
    QVERIFY(!button("ENowaDodaj")->isEnabled());
    const GameEntry result = m_dialog->texts();
    QCOMPARE(result.name, u"Gothic II"_s);
    QCOMPARE(result.exePath, entry.exePath);
    QCOMPARE(result.producer, entry.producer);
    QCOMPARE(result.configPath, entry.configPath);
    QCOMPARE(result.subDir, entry.subDir);
    QCOMPARE(result.iconPath, entry.iconPath);
    m_dialog->hide();
}

void TestNowaGra::buttonsGiveTheirOutcome_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("outcome");
    QTest::newRow("Anuluj") << u"ENowaAnuluj"_s << int(TFNowaGra::Cancel);
    QTest::newRow("Dodaj") << u"ENowaDodaj"_s << int(TFNowaGra::Add);
    QTest::newRow("Zapisz") << u"ENowaZapisz"_s << int(TFNowaGra::Save);
    // An empty button name stands for the Escape key.
    QTest::newRow("Escape") << QString() << int(TFNowaGra::Cancel);
}

void TestNowaGra::buttonsGiveTheirOutcome()
{
    QFETCH(QString, button);
    QFETCH(int, outcome);
    // Edit mode is the start for the other rows because it enables ENowaZapisz. ENowaDodaj is
    // disabled in that mode, so its row switches the visible dialog to a new game and types a
    // name.
    m_dialog->prepareEdit({u"A"_s, {}, {}, {}, u"A"_s, {}});
    m_dialog->show();
    if (button == u"ENowaDodaj"_s) {
        m_dialog->prepareNew();
        QTest::keyClicks(box("ENowaNAmeGame"), u"Nowa"_s);
    }
    if (button.isEmpty()) {
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    } else {
        // The fetched string hides the member function button() in this scope, hence the direct
        // search.
        auto *push = m_dialog->findChild<QPushButton *>(button);
        // A disabled button ignores the click, which would leave the dialog open for the wrong
        // reason.
        QVERIFY(push->isEnabled());
        QTest::mouseClick(push, Qt::LeftButton);
    }
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), outcome);
}

void TestNowaGra::textsTheCodePageCannotHoldAreRefused_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    // The characters are named in the order they occur and without separators: "Ø" and "😀" from
    // the path row become "Ø😀".
    QTest::addColumn<QString>("named"); // the characters the message names
    // Polish letters fit; Cyrillic, a letter of another Latin page and a pair of surrogates do not.
    QTest::newRow("new game's name")
        << false << u"ENowaNAmeGame"_s << u"Gra żółw Игра"_s << u"Игра"_s;
    QTest::newRow("path of an existing game")
        << true << u"ENowaSciezkaEXE"_s << u"/gry/Ørken/😀.exe"_s << u"Ø😀"_s;
}

void TestNowaGra::textsTheCodePageCannotHoldAreRefused()
{
    QFETCH(bool, edit);
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    if (edit)
        m_dialog->prepareEdit({u"Gothic"_s, {}, {}, {}, u"Gothic"_s, {}});
    else
        m_dialog->prepareNew();
    m_dialog->show();
    // Focus is part of what is checked, so the window has to be on screen before the box is given
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QLineEdit *edited = m_dialog->findChild<QLineEdit *>(boxName);
    edited->clear();
    edited->setFocus();
    // Key by key, as a keyboard layout or an input method delivers letters beyond ASCII.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units and has to arrive in one
        // event. For "😀" the length is 2, so i moves by one here and by one in the loop header.
        const qsizetype length = typed.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edited, Qt::Key_unknown, typed.mid(i, length), {});
        i += length - 1;
    }
    // Makes sure that the box accepted the characters, so the refusal below comes from the button
    // and not from the typing.
    QCOMPARE(edited->text(), typed);
    QPushButton *push = button(edit ? "ENowaZapisz" : "ENowaDodaj");
    QVERIFY(push->isEnabled());

    // The warning has to be expected before the click that raises it.
    m_prompts->expectWarning(Settings::instance().messages().text(36) + named);
    QTest::mouseClick(push, Qt::LeftButton);
    // A refusal leaves the dialog open and the text untouched, and gives the focus back to the box
    // at fault, although the click was on a button.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(edited->text(), typed);
    QVERIFY(edited->hasFocus());

    edited->setText(u"Gra"_s);
    if (!edit) {
        // Leaving the name box gave the sub-folder the name as typed.
        QLineEdit *subDir = box("ENowaSubKatalog");
        QCOMPARE(subDir->text(), typed);
        // At the first click the name and the sub-folder both held the characters, but only the
        // name was reported. With the name mended, the next click reports the sub-folder.
        m_prompts->expectWarning(named);
        QTest::mouseClick(push, Qt::LeftButton);
        QVERIFY(subDir->hasFocus());
        subDir->setText(u"Gra"_s);
    }
    // Once the characters are gone the dialog closes with its outcome.
    QTest::mouseClick(push, Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(edit ? TFNowaGra::Save : TFNowaGra::Add));
    // One refusal for the edited path, two for the new game; the closing click adds none.
    QCOMPARE(m_prompts->shownTexts().size(), edit ? 1 : 2);
}

void TestNowaGra::prepareClearsThePreviousUse()
{
    // All six fields are filled, so a field that prepareNew() misses shows up as leftover text.
    m_dialog->prepareEdit({u"A"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s});
    m_dialog->prepareNew();
    const GameEntry texts = m_dialog->texts();
    for (const QString &text : {texts.name, texts.exePath, texts.producer, texts.configPath,
                                texts.subDir, texts.iconPath})
        QVERIFY(text.isEmpty());
    QVERIFY(!m_dialog->editMode());
    QVERIFY(box("ENowaSubKatalog")->isEnabled());
    QVERIFY(!button("ENowaZapisz")->isEnabled());
    QCOMPARE(m_dialog->baseFolder(), Settings::instance().programDir());
}

void TestNowaGra::browseDialogsAskWhatTheyShould()
{
    m_dialog->prepareNew();
    box("ENowaNAmeGame")->setText(u"Gothic"_s);
    // Answers are used in the order queued: exe, configuration file, icon. The empty one stands
    // for a cancelled dialog.
    m_prompts->answerOpenFile(u"/g/Gothic.exe"_s)
        .answerOpenFile(u"/g/Gothic.ini"_s)
        .answerOpenFile(QString());
    m_dialog->findChild<QAction *>(u"ENowaSciezkaEXEBrowse"_s)->trigger();
    QCOMPARE(box("ENowaSciezkaEXE")->text(), u"/g/Gothic.exe"_s);
    QVERIFY(button("ENowaDodaj")->isEnabled());
    m_dialog->findChild<QAction *>(u"ENowaSciezkaINIBrowse"_s)->trigger();
    QCOMPARE(box("ENowaSciezkaINI")->text(), u"/g/Gothic.ini"_s);
    m_dialog->findChild<QAction *>(u"ENowaSciezkaICOBrowse"_s)->trigger();
    // Cancelling leaves the icon box as it was, which is empty here.
    QCOMPARE(box("ENowaSciezkaICO")->text(), QString());

    const QList<FileDialogRequest> requests = m_prompts->fileRequests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].title, u"Przeglądaj"_s);
    QVERIFY(requests[0].filters.isEmpty());
    QCOMPARE(requests[1].title, Settings::instance().messages().text(25));
    // Nothing is known of a game named Gothic: the pickers start at home.
    QCOMPARE(requests[0].directory, QDir::homePath());
    // The exe chosen a moment ago has no say here: the configuration box is still empty and "/g"
    // is not taken from the other box.
    QCOMPARE(requests[1].directory, QDir::homePath());
    QCOMPARE(requests[1].filters.size(), 2);
    QVERIFY(requests[1].filters[0].contains(u"*.INI"_s));
    QVERIFY(requests[1].filters[1].contains(u"*.CFG"_s));
    QCOMPARE(requests[2].title, u"Ikonka gry w menu"_s);
    // Unlike the two path pickers, the icon picker starts in the program's own Ico folder,
    // whatever the game.
    QCOMPARE(requests[2].directory, Settings::instance().programDir() + u"Ico/"_s);
    QCOMPARE(requests[2].defaultSuffix, u"bmp"_s);
}

void TestNowaGra::pickersStartNearTheGame_data()
{
    QTest::addColumn<QStringList>("folders"); // made under the scratch folder
    QTest::addColumn<QString>("boxText");     // in both path boxes; "@" is the scratch folder
    QTest::addColumn<QString>("expected");    // under the scratch folder

    // Taken together the rows fix the order of preference: the folder of the typed path, the
    // installed folder, the game's folder in My Games, My Games itself, then home. In this row two
    // candidates exist and the installed folder wins.
    QTest::newRow("the game's installed folder")
        << QStringList{u"games/Fallout 3"_s, u"pfx/Documents/My Games/Fallout3"_s} << QString()
        << u"games/Fallout 3"_s;
    QTest::newRow("My Games of the game's prefix")
        << QStringList{u"pfx/Documents/My Games/Fallout3"_s} << QString()
        << u"pfx/Documents/My Games/Fallout3"_s;
    QTest::newRow("My Games without the game's own folder")
        << QStringList{u"pfx/Documents/My Games"_s} << QString() << u"pfx/Documents/My Games"_s;
    QTest::newRow("nothing known: home") << QStringList() << QString() << u"home"_s;
    QTest::newRow("the folder of the path typed")
        << QStringList{u"games/Fallout 3"_s, u"elsewhere"_s} << u"@/elsewhere/F.ini"_s
        << u"elsewhere"_s;
    // The typed folder was never made, so the picker falls back to the next candidate instead of
    // opening at a missing place.
    QTest::newRow("a path typed whose folder is gone")
        << QStringList{u"games/Fallout 3"_s} << u"@/gone/F.ini"_s << u"games/Fallout 3"_s;
}

// Pickers opened at "/" left a Linux user to find the prefix by hand.
void TestNowaGra::pickersStartNearTheGame()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, boxText);
    QFETCH(QString, expected);
    for (const QString &folder : std::as_const(folders))
        QVERIFY(QDir().mkpath(path(folder)));
    QVERIFY(QDir().mkpath(path(u"home"_s)));
    // Replaces the lookup from init() with one that answers below the scratch folder. It names the
    // installed folder even in rows where that folder was not made, so the dialog has to check
    // that it exists.
    m_dialog->setInstalledFolderLookup([this](const QString &name) {
        return name == u"Fallout3"_s ? path(u"games/Fallout 3/"_s) : QString();
    });
    m_dialog->setPersonalFolderLookup([this](const QString &name) {
        return name == u"Fallout3"_s ? path(u"pfx/Documents"_s) : QString();
    });
    // Keeps the fallback independent of the home folder of whoever runs the test.
    m_dialog->setHomeFolder(path(u"home"_s));
    m_dialog->prepareNew();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTest::keyClicks(box("ENowaNAmeGame"), u"Fallout 3"_s);
    const QString typed = QString(boxText).replace(u'@', m_dir->path());
    box("ENowaSciezkaEXE")->setText(typed);
    box("ENowaSciezkaINI")->setText(typed);

    // Both pickers are cancelled, so the first one cannot change what the second starts from.
    m_prompts->answerOpenFile(QString()).answerOpenFile(QString());
    for (const char *name : {"ENowaSciezkaEXEBrowse", "ENowaSciezkaINIBrowse"}) {
        QAction *action = m_dialog->findChild<QAction *>(QLatin1String(name));
        QWidget *button = nullptr;
        // An action can be tied to several widgets, such as the line edit and the icon button
        // inside it. The last visible one is kept and clicked, which tests the route a user takes
        // instead of trigger().
        for (QObject *object : action->associatedObjects()) {
            if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isVisible())
                button = widget;
        }
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    const QList<FileDialogRequest> requests = m_prompts->fileRequests();
    QCOMPARE(requests.size(), 2);
    for (const FileDialogRequest &request : requests)
        QCOMPARE(QDir::cleanPath(request.directory), path(expected));
}

void TestNowaGra::iconPreview_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: a real picture
    QTest::addColumn<bool>("shown");
    QTest::newRow("bitmap") << QByteArray() << true;
    // The content begins with the two letters of a bitmap header, so only decoding the rest shows
    // that it is no picture.
    QTest::newRow("no picture") << QByteArray("BM this is not a bitmap at all") << false;
    QTest::newRow("empty file") << QByteArray("") << false;
}

void TestNowaGra::iconPreview()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);
    const QString file = path(u"game.bmp"_s);
    // The choice rests on `shown`, not on the bytes: the "empty file" row has no bytes either, but
    // gets a file of length zero.
    if (shown) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file, "BMP"));
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The file is closed when `out` goes out of scope, so the content is on disk before the
        // dialog reads it.
        out.write(bytes);
    }
    m_dialog->prepareNew();
    m_dialog->show();

    // Browsing to it.
    m_prompts->answerOpenFile(file);
    m_dialog->findChild<QAction *>(u"ENowaSciezkaICOBrowse"_s)->trigger();
    // The path is taken over even when the file holds no picture; only the preview depends on its
    // content.
    QCOMPARE(box("ENowaSciezkaICO")->text(), file);
    QCOMPARE(m_dialog->hasPreview(), shown);

    // Double clicks on the picture and on its label open the picture dialog.
    m_prompts->answerOpenFile(QString()).answerOpenFile(file);
    // The first double click meets the cancelled answer and must keep the path. The box is then
    // cleared, so the second double click, on the label, proves that it fills the box itself.
    QTest::mouseDClick(m_dialog->findChild<QLabel *>(u"ImageIcoGame"_s), Qt::LeftButton);
    QCOMPARE(m_prompts->fileRequests().last().title, u"Zmień ikonkę gry"_s);
    QCOMPARE(box("ENowaSciezkaICO")->text(), file);
    box("ENowaSciezkaICO")->clear();
    QTest::mouseDClick(m_dialog->findChild<QLabel *>(u"LNowaICO"_s), Qt::LeftButton);
    QCOMPARE(box("ENowaSciezkaICO")->text(), file);
    QCOMPARE(m_dialog->hasPreview(), shown);
    m_dialog->hide();

    // Each use shows the picture of its own entry, or none.
    m_dialog->prepareNew();
    QVERIFY(!m_dialog->hasPreview());
    m_dialog->prepareEdit({u"A"_s, {}, {}, {}, u"A"_s, file});
    QCOMPARE(m_dialog->hasPreview(), shown);
    // The entry before may have shown a picture, so a missing file has to remove the old preview
    // as well as load nothing.
    m_dialog->prepareEdit({u"A"_s, {}, {}, {}, u"A"_s, path(u"missing.bmp"_s)});
    QVERIFY(!m_dialog->hasPreview());
}

QTEST_MAIN(TestNowaGra)
#include "tst_nowagra.moc"
