#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/TFOblivionMain.h"
#include "common/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The window's place and size come back from the settings file, which a user or another tool
// may have left in any state.
class TestWindowGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storedGeometryKeepsTheWindowOnTheScreen_data();
    void storedGeometryKeepsTheWindowOnTheScreen();

private:
    WindowFixture m_fixture;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    std::unique_ptr<ScriptedPrompts> &m_prompts = m_fixture.prompts;
    std::unique_ptr<TFOblivionMain> &m_window = m_fixture.window;
};

void TestWindowGeometry::init()
{
    QVERIFY(m_fixture.start());
}

void TestWindowGeometry::cleanup()
{
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestWindowGeometry::storedGeometryKeepsTheWindowOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("stored");
    // A window of 100,000 by 100,000 pixels asks the window system for a backing store of
    // gigabytes (4.6 GB resident was measured under X) and shows nothing.
    QTest::newRow("huge") << QByteArray("Height=100000\r\nLeft=177\r\nTop=112\r\nWidth=100000\r\n");
    // Far off every screen: the window opens where nobody can see or reach it.
    QTest::newRow("far away") << QByteArray(
        "Height=660\r\nLeft=-50000\r\nTop=-50000\r\nWidth=907\r\n");
    QTest::newRow("past the right")
        << QByteArray("Height=660\r\nLeft=90000\r\nTop=112\r\nWidth=907\r\n");
}

void TestWindowGeometry::storedGeometryKeepsTheWindowOnTheScreen()
{
    QFETCH(QByteArray, stored);
    QVERIFY(writeAll(m_dir->filePath(u"zantix_ini_Src.INI"_s),
                     "[Main]\r\nActiveGame=0\r\n[FOblivionMain]\r\n" + stored));
    Settings::instance().initialize(m_dir->filePath(u"zantix_ini"_s));
    m_fixture.makeWindow();

    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect frame = m_window->geometry();
    // The default window (907 by 660) may be larger than a small screen; a stored one no more.
    QVERIFY2(frame.width() <= qMax(907, screen.width()) &&
                 frame.height() <= qMax(660, screen.height()),
             qPrintable(u"window %1x%2 on a screen of %3x%4"_s.arg(frame.width())
                            .arg(frame.height())
                            .arg(screen.width())
                            .arg(screen.height())));
    QVERIFY2(screen.intersects(frame),
             qPrintable(u"window at %1,%2 outside the screen"_s.arg(frame.x()).arg(frame.y())));
}

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
