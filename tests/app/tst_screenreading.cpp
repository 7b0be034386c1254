/*
 * Shows a small INI file in the main window and checks the text on its labels, the tool tip, and
 * the names and descriptions given through Qt's accessibility interface. The fixture makes the
 * window anew for each test, and cleanup() fails the test on any problem it reports. showWith()
 * has to run before anything is looked up, since the widgets belong to the window it makes. The
 * tests then click lines in the tree and read what the labels say of them.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/ElidedLabel.h"
#include "common/ObjectNames.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"

#include <QAccessible>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Gives a marker text when there is no interface, which is also the case for a null object. A
// widget that find() missed therefore shows up as a readable mismatch and not as a crash.
QString accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(text) : u"<no interface>"_s;
}

} // namespace

// What a user sees of the open file's path, and what a screen reader says of the window.
class TestScreenReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void longPathStaysInSightCutInTheMiddle();
    void labelsReadTheirValuesAndPanelsTheirTitles();
    void movePanelReadsTheLineItMoves();

private:
    // The window shown at a common size, with the file loaded as the active file.
    void showWith(const QString &iniPath);
    // Both the object name and the type T must match. The warning puts the missing name in the
    // test log, as a null pointer alone would not tell which one it was.
    template <typename T> T *find(QLatin1String name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qWarning("no %s", name.data());
        return found;
    }

    WindowFixture m_fixture;
    // A reference to the fixture's own pointer, so a window made later is seen here without
    // copying. It is bound into m_fixture and so has to be declared after it.
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
};

void TestScreenReading::init()
{
    QVERIFY(m_fixture.start());
}

void TestScreenReading::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestScreenReading::showWith(const QString &iniPath)
{
    // The tests pick lines by position, counted from 0: 0 is [General], 1 sLanguage, 2 [Display]
    // and 3 iSize W. A line added here moves those after it.
    QVERIFY(writeAll(iniPath, "[General]\r\nsLanguage=ENGLISH\r\n[Display]\r\niSize W=1280\r\n"));
    m_fixture.makeWindow();
    m_window->resize(900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->file().load(iniPath);
}

// Every Proton path was pushed into the tool bar's overflow arrow: nothing showed which file
// was open.
void TestScreenReading::longPathStaysInSightCutInTheMiddle()
{
    const QString folder = m_fixture.path(
        u"home/.local/share/Steam/steamapps/compatdata/22330/pfx/drive_c/users/steamuser/"
        "Documents/My Games/Oblivion"_s);
    // The folders must exist before showWith() writes the file into them.
    QVERIFY(QDir().mkpath(folder));
    const QString ini = folder + u"/Oblivion.ini"_s;
    showWith(ini);

    auto *panel = find<ElidedLabel>(ObjectNames::LZANTIXINI);
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    const QToolBar *toolbar = find<QToolBar>(ObjectNames::ToolBar1);
    // A panel moved into the overflow arrow would not lie within the tool bar's own area.
    QVERIFY(toolbar->rect().contains(panel->geometry()));
    QVERIFY(panel->width() > 200);
    const QString full = QDir::toNativeSeparators(ini);
    // text() keeps the full path whatever the width; only shownText() is shortened to fit.
    QCOMPARE(panel->text(), full);
    const QString shown = panel->shownText();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    // With the ellipsis found above, a kept start and a kept file name prove that the cut is in
    // the middle. Cutting at either end would lose one of them.
    QVERIFY(shown.startsWith(full.left(4)));
    QVERIFY(shown.endsWith(u"Oblivion.ini"_s));
    QVERIFY(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width());

    // The event is sent by hand, so the test need not hover and wait for the tool tip delay. It
    // takes the position twice, within the panel and on the screen.
    QHelpEvent help(QEvent::ToolTip, panel->rect().center(),
                    panel->mapToGlobal(panel->rect().center()));
    QApplication::sendEvent(panel, &help);
    QTRY_COMPARE(QToolTip::text(), full);
    QCOMPARE(accessibleText(panel, QAccessible::Name), full);
    QCOMPARE(accessibleText(panel, QAccessible::Description), u"Ścieżka pliku konfiguracyjnego"_s);

    // Room given back shows the whole path again.
    m_window->resize(3000, 600);
    QTRY_COMPARE(panel->shownText(), full);
}

void TestScreenReading::labelsReadTheirValuesAndPanelsTheirTitles()
{
    showWith(m_fixture.path(u"Oblivion.ini"_s));
    QTreeView *tree = m_window->tree();
    const QModelIndex line = m_window->treeModel().indexOf(m_window->document().nodeAt(3));
    QVERIFY(line.isValid());
    // visualRect() is of use for a click only when the line is in view, so the tree scrolls first.
    tree->scrollTo(line);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(line).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(line).center());

    auto *number = find<QLabel>(ObjectNames::StatusPanel0);
    auto *key = find<QLabel>(ObjectNames::StatusPanel1);
    // Without this, an empty label and an empty accessible name would compare as equal.
    QVERIFY(!number->text().trimmed().isEmpty());
    QCOMPARE(accessibleText(number, QAccessible::Name), number->text().trimmed());
    QCOMPARE(accessibleText(number, QAccessible::Description), u"Numer linii"_s);
    // The status panel gives the key in upper case, so "iSize W" is looked for as "ISIZE W".
    QVERIFY2(accessibleText(key, QAccessible::Name).contains(u"ISIZE W"_s),
             qPrintable(accessibleText(key, QAccessible::Name)));
    QCOMPARE(accessibleText(key, QAccessible::Description), u"Klucz"_s);

    auto *section = m_window->findChild<QLabel *>(u"LDPlSectionE"_s);
    QVERIFY(section && section->isVisible());
    QCOMPARE(accessibleText(section, QAccessible::Name), u"[Display]"_s);
    QCOMPARE(accessibleText(section, QAccessible::Description), u"Sekcja"_s);

    const std::pair<QLatin1String, QString> panels[] = {
        {ObjectNames::DragPanelKey, u"Edycja klucza"_s},
        {ObjectNames::DragPanelMove, u"Przenieś klucz"_s},
        {ObjectNames::DragPanelDiff, u"Lista róznic w plikach INI"_s},
    };
    // Looked up as plain QWidget, so the test does not depend on the panels' own classes.
    for (const auto &[name, title] : panels)
        QCOMPARE(accessibleText(find<QWidget>(name), QAccessible::Name), title);
    QCOMPARE(accessibleText(find<QPlainTextEdit>(ObjectNames::DBMText), QAccessible::Name),
             u"Opis klucza"_s);
    QCOMPARE(accessibleText(find<QToolBar>(ObjectNames::ToolBar1), QAccessible::Name),
             u"Pasek narzędzi"_s);
}

void TestScreenReading::movePanelReadsTheLineItMoves()
{
    showWith(m_fixture.path(u"Oblivion.ini"_s));
    QTreeView *tree = m_window->tree();
    // Clicks the line at the given position, counted from 0 over sections and keys alike.
    auto click = [&](int position) {
        const QModelIndex line =
            m_window->treeModel().indexOf(m_window->document().nodeAt(position));
        tree->scrollTo(line);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(line).center());
    };
    click(1);
    // The action works on the line clicked before it, so the order of these two steps matters.
    find<QAction>(QLatin1String("PrzeniesWiersz"))->trigger();
    auto *label = find<QLabel>(QLatin1String("LDPlMove_Klucz"));
    QVERIFY(label && label->isVisible());
    QCOMPARE(accessibleText(label, QAccessible::Name), u"sLanguage=ENGLISH"_s);
    QCOMPARE(accessibleText(label, QAccessible::Description), u"Przenoszona linia"_s);

    // The next line the panel names.
    click(3);
    // The action is not triggered again: with the panel open, a click on another line is enough to
    // change both the label and its accessible name.
    QCOMPARE(accessibleText(label, QAccessible::Name), u"iSize W=1280"_s);
}

QTEST_MAIN(TestScreenReading)
#include "tst_screenreading.moc"
