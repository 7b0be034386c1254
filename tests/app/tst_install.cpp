// The installed program: cmake --install lays out the tree, and the program started from it finds
// its shipped files and keeps its own in the user's data folder, writing nothing into the prefix.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file under dir with its size and time: what a write into it would change.
QStringList treeOf(const QString &dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The path is relative to dir and the time is in milliseconds. Folders are listed as well,
        // so even a new empty folder changes the result.
        entries.append(QDir(dir).relativeFilePath(info.filePath()) + u' ' +
                       QString::number(info.size()) + u' ' +
                       QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    // QDirIterator promises no order, and two listings are compared as a whole.
    entries.sort();
    return entries;
}

// A file that cannot be opened gives an empty array, so a missing copy differs from a source that
// has content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedProgramUsesTheUsersFolder();
};

void TestInstall::installedProgramUsesTheUsersFolder()
{
    // Holds the prefix, the home and runtime folders and the game's file, and removes them all
    // when the test ends.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    QProcess install;
    install.start(QStringLiteral(ZANTIX_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(ZANTIX_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix});
    // False if cmake could not be started or took longer than two minutes; the exit code is looked
    // at only after that.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    const QString shipped = prefix + QStringLiteral("/share/zantix_ini/LANGUAGE/");
    for (const char *name :
         {"bin/zantix_ini", "share/zantix_ini/LANGUAGE/polish.xml",
          "share/zantix_ini/LANGUAGE/english.xml",
          "share/zantix_ini/DESCRIPTIONS/KnownKeys_Oblivion_PLK.dbf",
          "share/zantix_ini/DESCRIPTIONS/KnownKeys_Oblivion_ENU.dbt",
          "share/applications/zantix_ini.desktop",
          "share/icons/hicolor/scalable/apps/zantix_ini.svg",
          "share/icons/hicolor/16x16/apps/zantix_ini.png",
          "share/icons/hicolor/256x256/apps/zantix_ini.png", "share/mime/packages/zantix_ini.xml",
          "share/metainfo/org.example.zantix_ini.metainfo.xml", "share/man/man1/zantix_ini.1.gz"})
        QVERIFY2(QFileInfo::exists(prefix + u'/' + QLatin1String(name)), name);
    QVERIFY(QFileInfo(prefix + QStringLiteral("/" ZANTIX_WINDOWS_INSTALLED)).isFile());
    QVERIFY(!QDir(shipped).entryList({QStringLiteral("*.zrt")}).isEmpty());

    // The desktop entry starts the installed name and offers only types the system or the
    // installed MIME package defines; the known games' files, as they are spelt on disk, have
    // one of them. The MIME database reads the data folders when first used.
    QSettings entry(prefix + QStringLiteral("/share/applications/zantix_ini.desktop"),
                    QSettings::IniFormat);
    // The keys read below are looked up inside this section of the desktop file.
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("zantix_ini %f"));
    const QStringList types =
        entry.value(QStringLiteral("MimeType")).toString().split(u';', Qt::SkipEmptyParts);
    QVERIFY(!types.isEmpty());
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // Setting the variable replaces the default search path, so when it was empty the standard
    // folders are written out. Without them the types the system defines would not be found.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(prefix + QStringLiteral("/share:")) +
                                 (dataDirs.isEmpty() ? "/usr/local/share:/usr/share" : dataDirs));
    const QMimeDatabase mimeTypes;
    for (const QString &type : types)
        QVERIFY2(mimeTypes.mimeTypeForName(type).isValid(), qPrintable(type));
    // The entry must not claim plain text at large. The loop below checks that the games' files
    // have a narrower type which still descends from it.
    QVERIFY(!types.contains(QStringLiteral("text/plain")));
    for (const char *name : {"Oblivion.ini", "Morrowind.ini", "Fallout.ini", "FALLOUT.INI"}) {
        // MatchExtension goes by the name alone, so these files need not exist.
        const QMimeType type =
            mimeTypes.mimeTypeForFile(QLatin1String(name), QMimeDatabase::MatchExtension);
        QVERIFY2(types.contains(type.name()), qPrintable(type.name()));
        QVERIFY(type.inherits(QStringLiteral("text/plain")));
    }
    // Put back before systemEnvironment() is read below; otherwise the installed program would be
    // started with the prefix among its data folders.
    if (dataDirs.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", dataDirs);

    // Taken before the program's first run and compared after it: an added, removed or rewritten
    // file makes the lists differ.
    const QStringList installed = treeOf(prefix);
    const QString home = root.filePath(QStringLiteral("home"));
    const QString runtime = root.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    // The XDG rules want the runtime folder open to its owner only.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // With these unset the program falls back to folders under HOME, so its data folder is
    // .local/share in the test's home. An inherited value would lead it to the real user's files.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home);
    program.start(prefix + QStringLiteral("/bin/zantix_ini"), {});
    QVERIFY(program.waitForStarted());
    const QString own = home + QStringLiteral("/.local/share/ZANTIX_INI/");
    // The settings file is written and the shipped files copied during the start-up, before the
    // hand-over socket appears.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime + QStringLiteral("/ZANTIX_INI.socket")),
                             20000);
    QCOMPARE(program.state(), QProcess::Running);
    // Killed without a regular end, so what is checked next must have been written during the
    // start-up.
    program.kill();
    program.waitForFinished();

    QVERIFY(QFileInfo::exists(own + QStringLiteral("zantix_ini_Src.INI")));
    for (const QString &folder : {QStringLiteral("LANGUAGE/"), QStringLiteral("DESCRIPTIONS/")}) {
        const QString from = prefix + QStringLiteral("/share/zantix_ini/") + folder;
        // The list comes from the prefix, so each shipped file needs an equal copy, while further
        // files in the user's folder do not matter.
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QCOMPARE(contentOf(own + folder + name), contentOf(from + name));
    }
    QCOMPARE(treeOf(prefix), installed);

    // The installed program finds its window module: a report of a game's file shows in the
    // preview.
    const QString ini = root.filePath(QStringLiteral("Oblivion.ini"));
    QFile game(ini);
    QVERIFY(game.open(QIODevice::WriteOnly) && game.write("[General]\r\nuGridsToLoad=5\r\n") > 0);
    // Closed so that the content is on disk before the program reads it.
    game.close();
    // The list of games goes into the folder the first run has made, so this part cannot come
    // before it. SCIEZKA points to the file written above.
    QFile games(own + QStringLiteral("zantix_ini.INI"));
    QVERIFY(games.open(QIODevice::WriteOnly));
    QVERIFY(games.write("[Oblivion]\r\nNAZWA=Oblivion\r\nPRODUCENT=Bethesda SoftWorks\r\nSCIEZKA=" +
                        QFile::encodeName(ini) + "\r\nSUBDIR=Oblivion\r\nIKONKA=\r\n") > 0);
    games.close();
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZANTIX_TEST_PLUGINS));
    // Qt loads the generic plugin named before the first colon when the program starts and hands
    // it the rest as its specification.
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
               QStringLiteral("zantixuser:print:DrukujIDT"));
    program.setProcessEnvironment(env);
    program.start(prefix + QStringLiteral("/bin/zantix_ini"), {});
    // Unlike the first run, this one has to end by itself, within a minute; its output and exit
    // code are read after that.
    QVERIFY(program.waitForFinished(60000));
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    // The line end is part of the text, so a longer name that only begins with ReportPreview does
    // not pass.
    QVERIFY2(output.contains(QStringLiteral("shown: ReportPreview\n")), qPrintable(output));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
