/*
 * Checks the three ways a file reaches the program from outside: the command line, a path handed
 * to a running window, and a drop. Two one-line files, A.ini and B.ini, lie in the scratch folder.
 * The window starts on A.ini, and its first line then shows whether B.ini took its place. Prompt
 * answers are queued before the call that needs them.
 */
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"
#include "document/DocumentFile.h"
#include "document/IniDocument.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

// Opening a file from the command line, from a second start and by a drop from a file manager.
class TestOpenFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandLineNamesTheFile_data();
    void commandLineNamesTheFile();
    void handedFileAsksAboutUnsavedChanges_data();
    void handedFileAsksAboutUnsavedChanges();
    void droppedFileOpens_data();
    void droppedFileOpens();

private:
    WindowFixture m_fixture;
    QString path(const QString &name) const { return m_fixture.path(name); }
    static QByteArray firstLine(TFOblivionMain &window);
};

// Each file holds just a heading made from its own letter, so one line is enough to tell which is
// loaded.
void TestOpenFile::init()
{
    QVERIFY(m_fixture.start());
    makeFile(path(QStringLiteral("A.ini")), "[A]\r\n");
    makeFile(path(QStringLiteral("B.ini")), "[B]\r\n");
}

void TestOpenFile::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// A null parent asks for the first top-level node. An empty document gives empty bytes, so the
// comparison fails instead of reading through a null pointer.
QByteArray TestOpenFile::firstLine(TFOblivionMain &window)
{
    const IniNode *first = window.document().child(nullptr, 0);
    return first ? first->text().toByteArray() : QByteArray();
}

void TestOpenFile::commandLineNamesTheFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    const QString cwd = QDir::currentPath();
    QTest::newRow("none") << QStringList{} << QString();
    // The path is tidied as text: "sub/.." cancels out although no folder "sub" is created.
    QTest::newRow("relative") << QStringList{QStringLiteral("sub/../Game.ini")}
                              << cwd + QStringLiteral("/Game.ini");
    QTest::newRow("absolute") << QStringList{QStringLiteral("/g/Oblivion.ini")}
                              << QStringLiteral("/g/Oblivion.ini");
    QTest::newRow("options skipped")
        << QStringList{QStringLiteral("--verbose"), QStringLiteral("/g/a.cfg")}
        << QStringLiteral("/g/a.cfg");
    // "--" ends the options, so the next argument is a file name even though it begins with a
    // dash.
    QTest::newRow("after --, a dash is a name")
        << QStringList{QStringLiteral("--"), QStringLiteral("-odd.ini")}
        << cwd + QStringLiteral("/-odd.ini");
}

void TestOpenFile::commandLineNamesTheFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // The first argument is the program's own name, as in QCoreApplication::arguments(), and is
    // not a file to open.
    arguments.prepend(QStringLiteral("zantix_ini"));
    QCOMPARE(Startup::fileToOpen(arguments), file);
}

// Only a successful save or an explicit No lets B.ini in. Cancel, or a save stopped by the
// read-only question, keeps A.ini with its changes.
void TestOpenFile::handedFileAsksAboutUnsavedChanges_data()
{
    using Answer = UserPrompts::Answer;
    QTest::addColumn<bool>("modified");
    // -1 not asked, else an Answer; readOnly: the file is read-only and the user keeps it so
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("nothing unsaved") << false << -1 << false << QByteArray("[B]");
    QTest::newRow("No gives the changes up")
        << true << int(Answer::No) << false << QByteArray("[B]");
    QTest::newRow("Cancel keeps both") << true << int(Answer::Cancel) << false << QByteArray("[A]");
    QTest::newRow("Yes saves in place, then opens")
        << true << int(Answer::Yes) << false << QByteArray("[B]");
    QTest::newRow("a declined save keeps the tree")
        << true << int(Answer::Yes) << true << QByteArray("[A]");
}

void TestOpenFile::handedFileAsksAboutUnsavedChanges()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, readOnly);
    QFETCH(QByteArray, shown);
    TFOblivionMain &window = m_fixture.makeWindowShowing(path(QStringLiteral("A.ini")));
    // Starts minimised to check that a handed file brings the window back, even when the user then
    // cancels.
    window.showMinimized();
    if (modified)
        window.UpdateState(StateCode::Modified);
    const QString handed = path(QStringLiteral("B.ini"));
    // The question says what is happening and names the file.
    if (answer >= 0)
        m_fixture.prompts->answerQuestion(
            UserPrompts::Answer(answer),
            Settings::instance().messages().text(MessageTable::HandedFileUnsaved) + u' ' +
                QDir::toNativeSeparators(handed) + QStringLiteral(" ?"));
    if (readOnly) {
        // A.ini is the one made read-only, because answering Yes saves the open file, not the
        // handed one.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("A.ini")), QFile::ReadOwner));
        m_fixture.prompts->answerQuestion(false, QStringLiteral("tylko do odczytu"));
    }
    window.openHandedFile(handed);
    QFile::setPermissions(path(QStringLiteral("A.ini")), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!window.isMinimized());
    QCOMPARE(firstLine(window), shown);
    // Changes survive only while A.ini is still shown. Yes with a completed save ends on [B] and
    // false, Cancel on [A] and true.
    QCOMPARE(window.file().modified(), modified && shown == "[A]");
}

void TestOpenFile::droppedFileOpens_data()
{
    // Names in the scratch folder ("." the folder itself), or addresses.
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one file") << QStringList{QStringLiteral("B.ini")} << true;
    QTest::newRow("a folder") << QStringList{QStringLiteral(".")} << false;
    QTest::newRow("a web address") << QStringList{QStringLiteral("https://x/B.ini")} << false;
    QTest::newRow("two files") << QStringList{QStringLiteral("B.ini"), QStringLiteral("A.ini")}
                               << false;
}

void TestOpenFile::droppedFileOpens()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, taken);
    QList<QUrl> urls;
    // A colon marks a web address. Other names are taken from the scratch folder, and "." becomes
    // the folder itself.
    for (const QString &name : dropped)
        urls.append(name.contains(u':') ? QUrl(name) : QUrl::fromLocalFile(path(name)));
    TFOblivionMain &window = m_fixture.makeWindowShowing(path(QStringLiteral("A.ini")));
    window.show();
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    // A refused drag never turns into a drop, so those rows end here.
    if (!taken)
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    // Polled, so the file may also be opened after the drop event has returned.
    QTRY_COMPARE(firstLine(window), QByteArray("[B]"));
    QCOMPARE(window.file().path(), path(QStringLiteral("B.ini")));
}

QTEST_MAIN(TestOpenFile)
#include "tst_openfile.moc"
