/*
 * Checks which locale an interface language code leads to, and what real message boxes then show
 * and hand to a screen reader. A message box blocks its caller, so each such test first schedules
 * a look at the box with whenShown and only then opens it through UserPrompts. The scheduled code
 * reads the box, clicks a button and so lets the blocked call return, after which the test
 * compares what was read.
 */
#include "common/QtTranslations.h"
#include "platform/UserPrompts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

// Qt's own texts in the interface language, and what the message boxes show and read out.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void localeFor_data();
    void localeFor();
    void standardButtonsFollowTheLanguage();
    void messageLinesBreakAtTheirCr();

private:
    // Runs `inspect` on the next message box shown, then closes it with a click on `answer`.
    void whenShown(std::function<void(QMessageBox *)> inspect, QMessageBox::StandardButton answer);
};

// The applied translation outlives the test that set it. This runs after each test, a failed one
// included, so Polish button texts can't leak into the next.
void TestQtTranslations::cleanup()
{
    QtTranslations::apply(QString());
}

// Call this before the box opens: the timers fire inside the event loop that the box itself runs.
// The inspecting lambdas write to the test's local variables by reference, which works because the
// test is still blocked in the prompt at that time.
void TestQtTranslations::whenShown(std::function<void(QMessageBox *)> inspect,
                                   QMessageBox::StandardButton answer)
{
    // Kept on the heap, since the function has to schedule itself again after whenShown has
    // returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                inspect(box);
                QTest::mouseClick(box->button(answer), Qt::LeftButton);
                return;
            }
        }
        // No box yet, so look again in 10 ms; once one is found, the return above ends the
        // polling.
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

void TestQtTranslations::localeFor_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("locale");
    QTest::newRow("Polish") << u"PLK"_s << u"pl"_s;
    QTest::newRow("German") << u"DEU"_s << u"de"_s;
    QTest::newRow("English") << u"ENU"_s << u"en"_s;
    QTest::newRow("Czech, no rule") << u"CSY"_s << u"cs"_s;
    // The region stays in the locale here, where Polish and German give the language alone.
    QTest::newRow("Brazilian Portuguese") << u"PTB"_s << u"pt_BR"_s;
    QTest::newRow("lower case") << u"plk"_s << u"pl"_s;
    // A value that is already a locale name passes through unchanged.
    QTest::newRow("a locale name") << u"pl_PL"_s << u"pl_PL"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestQtTranslations::localeFor()
{
    QFETCH(QString, code);
    QFETCH(QString, locale);
    QCOMPARE(QtTranslations::localeFor(code), locale);
}

// "Yes" and "No" stood in the Polish interface's questions.
void TestQtTranslations::standardButtonsFollowTheLanguage()
{
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_pl.qm"_s))
        QFAIL("Qt's Polish translations are not installed (qt6-translations-l10n)");

    QVERIFY(QtTranslations::apply(u"PLK"_s));
    QCOMPARE(QtTranslations::activeLocale(), u"pl"_s);
    QString yes;
    whenShown(
        [&](QMessageBox *box) {
            // The accessible name is read because the button's own text may carry an "&" for its
            // shortcut, which would spoil the comparison with "Tak".
            QAccessibleInterface *button =
                QAccessible::queryAccessibleInterface(box->button(QMessageBox::Yes));
            yes = button ? button->text(QAccessible::Name) : QString();
        },
        QMessageBox::No);
    QVERIFY(!UserPrompts::instance().question(u"Zapisać ?"_s));
    QCOMPARE(yes, u"Tak"_s);

    // Switching the language switches Qt's texts with it.
    QVERIFY(!QtTranslations::apply(u"ENU"_s));
    // English ends with no active locale and a false result from apply; the buttons then show Qt's
    // own source texts, which are English.
    QCOMPARE(QtTranslations::activeLocale(), QString());
    whenShown(
        [&](QMessageBox *box) {
            yes = QAccessible::queryAccessibleInterface(box->button(QMessageBox::Yes))
                      ->text(QAccessible::Name);
        },
        QMessageBox::Yes);
    QVERIFY(UserPrompts::instance().question(u"Save?"_s));
    QCOMPARE(yes, u"Yes"_s);
}

// The known-games questions end their lines in a single CR: shown and read out as one line.
void TestQtTranslations::messageLinesBreakAtTheirCr()
{
    QString shown;
    QString spoken;
    whenShown(
        [&](QMessageBox *box) {
            shown = box->text();
            // This is the object name Qt gives the label that holds the box's main text.
            auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
            spoken = face ? face->text(QAccessible::Name) : QString();
        },
        QMessageBox::Ok);
    UserPrompts::instance().warning(u"OBLIVION.exe : \r/gry/Oblivion.exe\r\nPoprawić ?"_s);
    // The lone CR and the CR LF pair each become one LF, so the pair doesn't leave an empty line.
    QCOMPARE(shown, u"OBLIVION.exe : \n/gry/Oblivion.exe\nPoprawić ?"_s);
    QVERIFY2(!spoken.contains(u'\r') && spoken.contains(u"/gry/Oblivion.exe"_s),
             qPrintable(spoken));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
