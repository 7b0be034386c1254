/*
 * Checks that a path given in any letter case comes back spelled as it is on disk, or empty when
 * nothing matches. initTestCase builds one tree in a temporary folder, and the later slots only
 * read it. Rows name paths relative to that tree and full() puts the folder in front. The tree
 * needs a case-sensitive file system, since some of its names differ only in case.
 */
#include "platform/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPathResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resolve_data();
    void resolve();
    void relativePathResolvesFromWorkingFolder();
    void fileAndFolderChecks();

private:
    void touch(const QString &relative);
    QString full(const QString &relative) const;

    QTemporaryDir m_dir;
};

// Makes the parent folders first, because opening a file for writing does not create them. The
// file stays empty; only its name matters here.
void TestPathResolver::touch(const QString &relative)
{
    const QString path = full(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QString TestPathResolver::full(const QString &relative) const
{
    return m_dir.path() + u'/' + relative;
}

void TestPathResolver::initTestCase()
{
    QVERIFY(m_dir.isValid());
    touch(QStringLiteral("Games/Oblivion/Oblivion.ini"));
    touch(QStringLiteral("Games/Oblivion/Data/Music/Battle/b.mp3"));
    touch(QStringLiteral("Mój Folder/Żółw.TXT"));
    touch(QStringLiteral("Dup/A.INI"));
    touch(QStringLiteral("Dup/a.ini"));
    // A file and a folder whose names differ only in case.
    touch(QStringLiteral("Mix/data"));
    touch(QStringLiteral("Mix/DATA/x.txt"));
    QVERIFY(QFile::link(full(QStringLiteral("Games")), full(QStringLiteral("Link"))));
}

void TestPathResolver::resolve_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // relative to the temp dir; empty: no match

    QTest::newRow("exact") << "Games/Oblivion/Oblivion.ini"
                           << "Games/Oblivion/Oblivion.ini";
    QTest::newRow("every component in another case") << "GAMES/OBLIVION/OBLIVION.INI"
                                                     << "Games/Oblivion/Oblivion.ini";
    QTest::newRow("folder with trailing separator") << "games/oblivion/data/music/"
                                                    << "Games/Oblivion/Data/Music/";
    QTest::newRow("backslash separators") << "Games\\OBLIVION\\oblivion.ini"
                                          << "Games/Oblivion/Oblivion.ini";
    QTest::newRow("Polish letters") << "mÓj folder/żÓŁw.txt"
                                    << "Mój Folder/Żółw.TXT";
    QTest::newRow("through a symbolic link") << "link/oblivion/OBLIVION.ini"
                                             << "Link/Oblivion/Oblivion.ini";
    // The "." is dropped but ".." stays in the result. Folding it away could change the target
    // when the folder before it is a symbolic link.
    QTest::newRow("dot and dot-dot") << "Games/./Oblivion/../Oblivion/oblivion.INI"
                                     << "Games/Oblivion/../Oblivion/Oblivion.ini";
    QTest::newRow("exact name preferred") << "Dup/a.ini"
                                          << "Dup/a.ini";
    // Neither file is spelled "A.ini", so both match only without case. "A.INI" wins because 'A'
    // (0x41) sorts before 'a' (0x61).
    QTest::newRow("two candidates: first in name order") << "Dup/A.ini"
                                                         << "Dup/A.INI";
    // Both "data" and "DATA" match "Data", but only the folder can lead on to x.txt.
    QTest::newRow("a file never stands for a folder") << "Mix/Data/X.TXT"
                                                      << "Mix/DATA/x.txt";
    QTest::newRow("missing file") << "Games/Oblivion/Missing.ini"
                                  << "";
    QTest::newRow("missing folder") << "Games/Morrowind/Morrowind.ini"
                                    << "";
    QTest::newRow("file used as a folder") << "Games/Oblivion/Oblivion.ini/more"
                                           << "";
}

void TestPathResolver::resolve()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QString found = PathResolver::resolve(full(path));
    // An empty expectation must stay empty: full() would turn it into the path of the temporary
    // folder.
    QCOMPARE(found, expected.isEmpty() ? QString() : full(expected));
}

void TestPathResolver::relativePathResolvesFromWorkingFolder()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(full(QStringLiteral("Games"))));
    const QString found = PathResolver::resolve(QStringLiteral("OBLIVION/oblivion.ini"));
    const QString missing = PathResolver::resolve(QStringLiteral("nothing/here"));
    // The old folder is restored before the comparisons, since a failed QCOMPARE returns at once
    // and would leave later slots in the wrong folder.
    QVERIFY(QDir::setCurrent(before));
    // A relative path gives a relative result, not one with the working folder in front.
    QCOMPARE(found, QStringLiteral("Oblivion/Oblivion.ini"));
    QCOMPARE(missing, QString());
    QCOMPARE(PathResolver::resolve(QString()), QString());
}

void TestPathResolver::fileAndFolderChecks()
{
    QVERIFY(PathResolver::fileExists(full(QStringLiteral("games/oblivion/OBLIVION.INI"))));
    QVERIFY(!PathResolver::fileExists(full(QStringLiteral("games/oblivion"))));
    QVERIFY(PathResolver::dirExists(full(QStringLiteral("games/oblivion"))));
    QVERIFY(!PathResolver::dirExists(full(QStringLiteral("games/oblivion/oblivion.ini"))));
    QVERIFY(!PathResolver::fileExists(QString()));
}

QTEST_GUILESS_MAIN(TestPathResolver)
#include "tst_pathresolver.moc"
