// The description area's controller on a bare host widget, with its own settings in a scratch
// program folder, scripted prompts and the shown file: no main window.
#include "ProgramParts.h"
#include "StoredDescriptions.h"
#include "TestFiles.h"
#include "TestText.h"
#include "common/MessageTable.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "descriptions/DescriptionController.h"
#include "descriptions/dbase/DbfTexts.h"
#include "document/DocumentFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The default texts differ by language, so the text found in a table also shows which language's
// settings filled it.
const QString kPolishDefault = u"Opis klucza - popraw lub wyczyść"_s;
const QString kEnglishDefault = u"Key description - edit or clear"_s;
// One section and two keys; the tests look up SLANGUAGE and IFOO, the upper-cased forms of these
// names.
const QByteArray kIni = "[General]\r\nsLanguage=ENGLISH\r\niFoo=1\r\n";

// The widgets the main window gives the controller, on one plain window.
struct DescriptionArea
{
    // The member initialisers have already created the widgets when this body runs; it only
    // arranges them and collects their pointers for the controller.
    DescriptionArea()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(save);
        layout->addWidget(cancel);
        layout->addWidget(statusBar);
        statusBar->addWidget(number);
        statusBar->addWidget(key);
        for (QAction *action :
             {back, selectAll, copy, cut, paste, load, restore, saveCopy, merge, restoreBackup})
            menu->addAction(action);
        // These are plain pointers to widgets the window owns, so a controller built on them has
        // to be destroyed before this object.
        widgets = {.window = &window,
                   .memo = memo,
                   .save = save,
                   .cancel = cancel,
                   .menu = menu,
                   .back = back,
                   .selectAll = selectAll,
                   .copy = copy,
                   .cut = cut,
                   .paste = paste,
                   .load = load,
                   .restore = restore,
                   .saveCopy = saveCopy,
                   .merge = merge,
                   .restoreBackup = restoreBackup,
                   .repair = repair,
                   .statusBar = statusBar,
                   .statusNumber = number,
                   .statusKey = key};
    }

    // Declared first because the members below use it as their parent while they are being
    // constructed. Its destructor deletes them, so none needs a delete of its own.
    QWidget window;
    QPlainTextEdit *memo = new QPlainTextEdit(&window);
    QPushButton *save = new QPushButton(u"Zapisz"_s, &window);
    QPushButton *cancel = new QPushButton(u"Wycofaj"_s, &window);
    QStatusBar *statusBar = new QStatusBar(&window);
    QLabel *number = new QLabel(&window);
    QLabel *key = new QLabel(&window);
    QMenu *menu = new QMenu(&window);
    QAction *back = new QAction(u"Powrót"_s, &window);
    QAction *selectAll = new QAction(u"Zaznacz"_s, &window);
    QAction *copy = new QAction(u"Kopiuj"_s, &window);
    QAction *cut = new QAction(u"Wytnij"_s, &window);
    QAction *paste = new QAction(u"Wklej"_s, &window);
    QAction *load = new QAction(u"Wczytaj"_s, &window);
    QAction *restore = new QAction(u"Przywróć"_s, &window);
    QAction *saveCopy = new QAction(u"Zapisz kopię"_s, &window);
    QAction *merge = new QAction(u"Uzupełnij"_s, &window);
    QAction *restoreBackup = new QAction(u"Kopie"_s, &window);
    QAction *repair = new QAction(u"Napraw"_s, &window);
    DescriptionWidgets widgets;
};

// Each letter as a keyboard layout delivers it, Polish ones included.
void type(QWidget *widget, const QString &text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), {});
}

} // namespace

// Runs the controller through the signals, widgets and files a user's actions would touch. init
// builds the program parts, then the widgets, then the controller; openTable loads the game's
// file; each test ends by comparing the shown text with what the table on disk holds.
class TestDescriptionWithoutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void reloadOpensTheGamesTableInTheSettingsLanguage_data();
    void reloadOpensTheGamesTableInTheSettingsLanguage();
    void typedDescriptionIsStoredAndShownAgain();
    void textTheTableCannotTakeIsNotStored_data();
    void textTheTableCannotTakeIsNotStored();
    void tableThatCannotBeOpenedLeavesTheMemoShut();
    void loadingATableWithoutItsMemoFileKeepsTheOwnOne();
    void engineReasonsFollowTheAreaLeft();

private:
    QString path(const QString &name) const { return m_parts.path(name); }
    QString table(const QString &language = u"PLK"_s) const
    {
        // The path is put together by hand instead of through the naming functions, so a change in
        // how tables are named shows up as a failure.
        return path(u"Oblivion/Oblivion_"_s + language + u".dbf"_s);
    }
    // The active game's table opened as the file's reload does it, then the area shown.
    void openTable();
    // The controller signals found or missing keys through the text colour of the status bar,
    // which is read from its palette.
    QColor statusColour() const { return m_area->statusBar->palette().color(QPalette::WindowText); }

    ProgramParts m_parts;
    std::unique_ptr<DescriptionArea> m_area;
    std::unique_ptr<DescriptionController> m_controller;
};

void TestDescriptionWithoutWindow::init()
{
    QVERIFY(m_parts.make());
    m_area = std::make_unique<DescriptionArea>();
    // The controller receives references to the program parts and pointers to the widgets, so both
    // must exist before it and outlive it.
    m_controller = std::make_unique<DescriptionController>(*m_parts.session, *m_parts.prompts,
                                                           *m_parts.settings, *m_parts.file,
                                                           m_area->widgets, nullptr);
    QVERIFY(writeAll(path(u"Oblivion.ini"_s), kIni));
    // The path is set here, but the tests call reload() themselves, after they have adjusted the
    // settings or prepared a table.
    m_parts.file->setPath(path(u"Oblivion.ini"_s));
}

void TestDescriptionWithoutWindow::cleanup()
{
    // A test that failed with the menu open would leave a popup behind, so it is closed while its
    // owner still exists.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // The controller goes first, then the widgets it points to, and last the parts it refers to.
    // Another order would leave it with dangling pointers.
    m_controller.reset();
    m_area.reset();
    const QString problems = m_parts.release();
    // Checked last, because QVERIFY2 returns from the function on failure and would skip any
    // clean-up after it.
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestDescriptionWithoutWindow::openTable()
{
    // The game has to be known before the reload, since the reload opens the table that belongs to
    // the active game.
    m_controller->setActiveGame(u"Oblivion"_s, u"Oblivion"_s);
    m_parts.file->reload();
    m_area->window.resize(400, 300);
    m_area->window.show();
    // A failed check here ends only this helper; the calling test continues with its next line.
    QVERIFY(QTest::qWaitForWindowExposed(&m_area->window));
}

void TestDescriptionWithoutWindow::reloadOpensTheGamesTableInTheSettingsLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("defaultText");
    QTest::newRow("the first language") << false << u"PLK"_s << kPolishDefault;
    QTest::newRow("a language added to the settings") << true << u"ENU"_s << kEnglishDefault;
}

void TestDescriptionWithoutWindow::reloadOpensTheGamesTableInTheSettingsLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, code);
    QFETCH(QString, defaultText);
    if (english) {
        // The added entry becomes the second language, index 1. This happens before openTable
        // because the reload picks the table by the active language.
        m_parts.settings->languages().append(
            u"Language_1"_s, {u"ENU"_s, u"english"_s, u"english.xml"_s, kEnglishDefault});
        m_parts.settings->setLangActive(1);
    }
    // The spy is connected before the reload, as the signal is sent during it.
    QSignalSpy opened(m_controller.get(), &DescriptionController::activeTableOpened);
    openTable();

    QCOMPARE(opened.size(), 1);
    QCOMPARE(m_parts.session->gameDir(), m_parts.settings->programDir() + u"Oblivion/"_s);
    QCOMPARE(m_controller->tables().activeSet().tablePath(), table(code));
    // Made from the shown file: a record for each key and the placeholder.
    for (const QByteArray key : {"SLANGUAGE", "IFOO", "{"})
        QCOMPARE(storedText(table(code), key), cp(defaultText));
    QVERIFY(m_area->save->isEnabled());

    m_controller->describeLine("SLANGUAGE");
    QCOMPARE(m_area->memo->toPlainText(), defaultText);
    QVERIFY(!m_area->memo->isReadOnly());
    QCOMPARE(statusColour(), QColor(Qt::black));
    // No record has this key, so the status bar text turns from black to red.
    m_controller->describeLine("SNOSUCHKEY");
    QCOMPARE(statusColour(), QColor(Qt::red));
}

void TestDescriptionWithoutWindow::typedDescriptionIsStoredAndShownAgain()
{
    openTable();
    m_controller->describeLine("SLANGUAGE");
    // The click goes to the viewport, the child widget that receives a text edit's mouse events.
    // The Ctrl+A after it selects the old text, so the typing replaces it.
    QTest::mouseClick(m_area->memo->viewport(), Qt::LeftButton);
    QTest::keyClick(m_area->memo, Qt::Key_A, Qt::ControlModifier);
    type(m_area->memo, u"Język"_s);
    QTest::keyClick(m_area->memo, Qt::Key_Return);
    type(m_area->memo, u"gry"_s);
    // Typing alone writes nothing; "Zapisz" does, lines ending in CR LF.
    QCOMPARE(storedText(table(), "SLANGUAGE"), cp(kPolishDefault));
    QTest::mouseClick(m_area->save, Qt::LeftButton);
    QCOMPARE(storedText(table(), "SLANGUAGE"), cp(u"Język\r\ngry"_s));

    m_controller->describeLine("IFOO");
    QCOMPARE(m_area->memo->toPlainText(), kPolishDefault);
    m_controller->describeLine("SLANGUAGE");
    // The memo shows the break as a single line feed; the CR exists only in the stored text.
    QCOMPARE(m_area->memo->toPlainText(), u"Język\ngry"_s);
    // A pending edit goes with the next line, without "Zapisz".
    QTest::keyClick(m_area->memo, Qt::Key_A, Qt::ControlModifier);
    type(m_area->memo, u"foo"_s);
    m_controller->describeLine("IFOO");
    QCOMPARE(storedText(table(), "SLANGUAGE"), QByteArray("foo"));
}

void TestDescriptionWithoutWindow::textTheTableCannotTakeIsNotStored_data()
{
    QTest::addColumn<QString>("pasted");
    // Kept: the memo stays on its record with the text, which the warning names.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("warning");
    // The code page has ż but not Ж, so the warning must name just the second letter.
    QTest::newRow("a letter the code page lacks") << u"żЖ"_s << true << u"Ж"_s;
    // The engine's reason; the edit is dropped.
    QTest::newRow("the memo file's end mark") << u"a\x1A"_s << false << u"0x1A"_s;
}

// Pastes a text the table cannot store and then moves to another line, which is when the
// controller tries to save it. Either way one warning appears and the stored text stays as it was.
void TestDescriptionWithoutWindow::textTheTableCannotTakeIsNotStored()
{
    QFETCH(QString, pasted);
    QFETCH(bool, kept);
    QFETCH(QString, warning);
    openTable();
    m_controller->describeLine("SLANGUAGE");
    QTest::mouseClick(m_area->memo->viewport(), Qt::LeftButton);
    QTest::keyClick(m_area->memo, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(m_area->memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_area->memo->toPlainText(), pasted);
    QSignalSpy lineKept(m_controller.get(), &DescriptionController::lineKept);

    // The warning is announced before the step that causes it, since the scripted prompts answer
    // while that step is running. For an unencodable letter the message text is followed by the
    // letter itself.
    m_parts.prompts->expectWarning(
        kept ? m_parts.settings->messages().text(MessageTable::UnencodableCharacters) + warning
             : warning);
    m_controller->describeLine("IFOO");
    QCOMPARE(lineKept.size(), kept ? 1 : 0);
    // When the text is kept the memo still shows what was pasted. Otherwise it has moved on to
    // IFOO, whose description is still the default.
    QCOMPARE(m_area->memo->toPlainText(), kept ? pasted : kPolishDefault);
    QCOMPARE(storedText(table(), "SLANGUAGE"), cp(kPolishDefault));
    QCOMPARE(m_parts.prompts->shownTexts().size(), 1);
}

void TestDescriptionWithoutWindow::tableThatCannotBeOpenedLeavesTheMemoShut()
{
    // A header counting more records than the file holds.
    QVERIFY(makeDescriptionTable(table(), {{"SLANGUAGE", "stary"}}));
    QByteArray dbf = readAll(table());
    // Byte 4 is the low byte of the record count: the header now claims 40 records where the file
    // has one.
    dbf[4] = char(40);
    QVERIFY(writeAll(table(), dbf));
    QSignalSpy opened(m_controller.get(), &DescriptionController::activeTableOpened);

    m_parts.prompts->expectWarning(u"plik jest obcięty"_s);
    openTable();
    QCOMPARE(opened.size(), 0);
    QVERIFY(!m_controller->tables().activeSet().isOpen());
    QVERIFY(!m_area->save->isEnabled());
    QVERIFY(m_area->memo->isReadOnly());
    // An empty result means that there is no table to look in, not that the key is missing from
    // it.
    QVERIFY(!m_controller->ShowLineDescription("SLANGUAGE").has_value());
    QCOMPARE(m_area->memo->toPlainText(), QString());
    // With no table open this must write nothing; the comparison after it holds the file to the
    // damaged bytes prepared above.
    m_controller->commitKeyEditor("SLANGUAGE");
    QCOMPARE(readAll(table()), dbf);
}

void TestDescriptionWithoutWindow::loadingATableWithoutItsMemoFileKeepsTheOwnOne()
{
    openTable();
    m_controller->describeLine("SLANGUAGE");
    const QString lone = path(u"nomemo/T.dbf"_s);
    QVERIFY(makeDescriptionTable(lone, {{"SLANGUAGE", "obcy"}}));
    // Removing the .dbt leaves a table whose texts are gone. Loading it would replace good
    // descriptions with none, so the load has to be refused.
    QVERIFY(QFile::remove(path(u"nomemo/T.dbt"_s)));
    QSignalSpy released(m_controller.get(), &DescriptionController::statusBarReleased);

    // Both answers are queued before the menu opens, because the click on the load action runs the
    // whole exchange.
    m_parts.prompts->answerOpenFile(lone);
    m_parts.prompts->expectWarning(
        m_parts.settings->messages().text(MessageTable::DescriptionFilesMissing));
    m_area->menu->popup(m_area->memo->mapToGlobal(QPoint(20, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(m_area->menu));
    // The click lands in the middle of the action's rectangle inside the popup, so the action is
    // chosen the way a user would and not triggered by code.
    QTest::mouseClick(m_area->menu, Qt::LeftButton, {},
                      m_area->menu->actionGeometry(m_area->load).center());
    QCOMPARE(m_parts.prompts->fileRequests().constLast().directory, m_parts.settings->programDir());
    QCOMPARE(m_controller->tables().activeSet().tablePath(), table());
    // The current table is still in use: the memo shows its text and not "obcy" from the refused
    // file.
    QCOMPARE(m_area->memo->toPlainText(), kPolishDefault);
    QCOMPARE(released.size(), 1);
}

void TestDescriptionWithoutWindow::engineReasonsFollowTheAreaLeft()
{
    const QString polish = m_parts.settings->messages().text(MessageTable::DbfMemoFull);
    // The engine's messages are shared by the whole process. While a controller exists they come
    // from the program's message table.
    QCOMPARE(DbfTexts::text(DbfTexts::Id::MemoFull), polish);
    // A new area built before the old one goes, as when a window replaces another.
    DescriptionArea area;
    auto next = std::make_unique<DescriptionController>(*m_parts.session, *m_parts.prompts,
                                                        *m_parts.settings, *m_parts.file,
                                                        area.widgets, nullptr);
    // Destroying the older controller must not take away the texts that the newer one still relies
    // on.
    m_controller.reset();
    QCOMPARE(DbfTexts::text(DbfTexts::Id::MemoFull), polish);
    next.reset();
    // With the last controller gone the engine falls back to its built-in English text. cleanup
    // then resets an already empty pointer, which does nothing.
    QCOMPARE(DbfTexts::text(DbfTexts::Id::MemoFull), u"the memo file is full"_s);
}

QTEST_MAIN(TestDescriptionWithoutWindow)
#include "tst_descriptionwithoutwindow.moc"
