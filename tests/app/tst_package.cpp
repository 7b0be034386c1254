// The Debian package: cpack makes it of this build tree (the release build is packaged the same
// way by ./build.sh deb), and dpkg reads back what apt would install.
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one child process left behind. The exitCode of -1 stands until run() has seen a normal end,
// so a check for 0 also fails for a program that did not start, crashed or ran too long.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends, for at most 300000 ms, which is five minutes. The arguments go to
// the program as a list with no shell between, so paths need no quoting.
Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    // waitForFinished() is also false for a program that could not be started. Returning here
    // destroys the QProcess, which kills a child still running; the result keeps its -1 and empty
    // output.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Asks dpkg-deb for one control field. The exit code is not passed on: a failed call reads as an
// empty string, which no caller accepts as a right value.
QString field(const QString &deb, const char *name)
{
    return QString::fromUtf8(
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QLatin1String(name)})
            .out.trimmed());
}

// The package names in a Depends field, without versions and alternatives' bars.
QStringList dependedNames(const QString &depends)
{
    QStringList names;
    // A comma and a bar split alike, so each alternative counts as a name of its own: "a (>= 1), b
    // | c" gives a, b and c.
    for (const QString &item : depends.split(QRegularExpression(QStringLiteral("[,|]")))) {
        // The version follows the first blank: "libc6 (>= 2.34)" is cut to "libc6".
        const QString name = item.trimmed().section(u' ', 0, 0);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

// initTestCase() runs once before the other slots and sets m_deb and m_tree, which they only read;
// if it fails, Qt Test skips them. The package and its unpacked tree live in m_dir and are removed
// with it.
class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nameVersionAndArchitecture();
    void installsUnderUsrOnly();
    void dependsOnWhatTheProgramLoads();
    void releaseNotesNameThePackageVersion();

private:
    QTemporaryDir m_dir;
    QString m_deb;
    QString m_tree;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // gzip in place of xz: the same members, in a quarter of the time for a sanitizer build.
    const Run cpack = run(QStringLiteral(ZANTIX_CPACK),
                          {QStringLiteral("--config"),
                           QStringLiteral(ZANTIX_BUILD_DIR) + QStringLiteral("/CPackConfig.cmake"),
                           QStringLiteral("-B"), m_dir.path(), QStringLiteral("-D"),
                           QStringLiteral("CPACK_DEBIAN_COMPRESSION_TYPE=gzip")});
    QVERIFY2(cpack.exitCode == 0, (cpack.out + cpack.err).constData());
    const QStringList debs = QDir(m_dir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package must come out: first() below needs a list that is not empty, and with
    // two it would be unclear which one is tested.
    QCOMPARE(debs.size(), 1);
    m_deb = m_dir.filePath(debs.first());
    m_tree = m_dir.filePath(QStringLiteral("tree"));
    // Unpacking with -x installs nothing and runs no package scripts, so it needs no root rights.
    // The later tests read the files from this tree.
    const Run extract = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_tree});
    QVERIFY2(extract.exitCode == 0, extract.err.constData());
}

void TestPackage::nameVersionAndArchitecture()
{
    const QString arch = QString::fromUtf8(
        run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
    // An empty answer means dpkg failed. Checked first, so that it is not compared with an equally
    // empty Architecture field.
    QVERIFY(!arch.isEmpty());
    QCOMPARE(field(m_deb, "Package"), QStringLiteral("zantix-ini"));
    QCOMPARE(field(m_deb, "Version"), QStringLiteral(ZANTIX_PROJECT_VERSION));
    QCOMPARE(field(m_deb, "Architecture"), arch);
    // ./build.sh deb and the README name the file this way.
    QCOMPARE(
        QFileInfo(m_deb).fileName(),
        QStringLiteral("zantix-ini_%1_%2.deb").arg(QStringLiteral(ZANTIX_PROJECT_VERSION), arch));

    // The MIME, desktop and icon databases are refreshed by their own triggers: no scripts here.
    const Run control = run(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("dpkg-deb --ctrl-tarfile \"$0\" | tar -t"), m_deb});
    // The argument after the command text becomes $0 in the shell, which is how the package's path
    // gets there without being pasted into the command. The exit code is that of tar, the last
    // program in the pipe.
    QCOMPARE(control.exitCode, 0);
    QStringList members = QString::fromUtf8(control.out).split(u'\n', Qt::SkipEmptyParts);
    // tar also lists the archive's own folder. With it gone and the rest sorted, the order in the
    // archive does not matter, and one script more, such as ./postinst, makes the lists differ.
    members.removeAll(QStringLiteral("./"));
    members.sort();
    QCOMPARE(members, QStringList({QStringLiteral("./control"), QStringLiteral("./md5sums")}));
}

void TestPackage::installsUnderUsrOnly()
{
    const Run listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QCOMPARE(listing.exitCode, 0);
    QStringList paths;
    for (const QString &line : QString::fromUtf8(listing.out).split(u'\n', Qt::SkipEmptyParts)) {
        // drwxr-xr-x root/root 0 2027-01-02 23:00 ./usr/bin/
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        // Runs of blanks count as one separator, so the padded size column does not shift the
        // others. Columns 0, 1 and 5 are the mode, the owner with group, and the path.
        QVERIFY2(columns.size() >= 6, qPrintable(line));
        const QString mode = columns.at(0);
        const QString path = columns.at(5);
        QVERIFY2(columns.at(1) == u"root/root", qPrintable(line));
        // In "drwxr-xr-x" position 0 is the type, 5 the group's write bit and 8 that of all
        // others; neither may be set.
        QVERIFY2(mode.at(5) != u'w' && mode.at(8) != u'w', qPrintable(line));
        QVERIFY2(path == u"./" || path.startsWith(u"./usr/"), qPrintable(line));
        QVERIFY2(!path.startsWith(u"./usr/local/"), qPrintable(line));
        paths.append(path);
    }
    // Each name must equal a listed path in full. The macro is a string literal relative to /usr,
    // which the compiler joins to the one before it.
    for (const char *name :
         {"./usr/bin/zantix_ini", "./usr/share/zantix_ini/LANGUAGE/polish.xml",
          "./usr/share/zantix_ini/LANGUAGE/english.xml",
          "./usr/share/zantix_ini/LANGUAGE/DescriptionKey_PLK.zrt",
          "./usr/share/applications/zantix_ini.desktop",
          "./usr/share/icons/hicolor/scalable/apps/zantix_ini.svg",
          "./usr/share/icons/hicolor/48x48/apps/zantix_ini.png",
          "./usr/share/icons/hicolor/256x256/apps/zantix_ini.png",
          "./usr/share/mime/packages/zantix_ini.xml",
          "./usr/share/metainfo/org.example.zantix_ini.metainfo.xml",
          "./usr/share/man/man1/zantix_ini.1.gz", "./usr/share/doc/zantix-ini/copyright",
          "./usr/share/doc/zantix-ini/changelog.gz", "./usr/" ZANTIX_WINDOWS_INSTALLED})
        QVERIFY2(paths.contains(QLatin1String(name)), name);
    QVERIFY(QFileInfo(m_tree + QStringLiteral("/usr/bin/zantix_ini")).isExecutable());
}

void TestPackage::dependsOnWhatTheProgramLoads()
{
    const QString depends = field(m_deb, "Depends");
    const QStringList names = dependedNames(depends);
    // Takes the library name from lines such as "  NEEDED   libc.so.6". The multiline option lets
    // ^ and $ match at each line of the output, not just at its two ends.
    const QRegularExpression needed(QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"),
                                    QRegularExpression::MultilineOption);
    QStringList libraries;
    // The program's and its window module's, which it opens when first needed.
    for (const char *binary : {"/usr/bin/zantix_ini", "/usr/" ZANTIX_WINDOWS_INSTALLED}) {
        const Run dynamic =
            run(QStringLiteral("objdump"), {QStringLiteral("-p"), m_tree + QLatin1String(binary)});
        QCOMPARE(dynamic.exitCode, 0);
        for (const QRegularExpressionMatch &match :
             needed.globalMatch(QString::fromUtf8(dynamic.out)))
            libraries.append(match.captured(1));
    }
    // These two also show that the pattern found something: with an empty list the loop below
    // would check nothing and pass.
    QVERIFY(libraries.contains(QStringLiteral("libQt6Widgets.so.6")));
    QVERIFY(libraries.contains(QStringLiteral("libQt6PrintSupport.so.6")));
    for (const QString &library : libraries) {
        // The package that holds the library on this system must be a dependency.
        const Run owner = run(QStringLiteral("dpkg-query"),
                              {QStringLiteral("-S"), QStringLiteral("*/") + library});
        QVERIFY2(owner.exitCode == 0, qPrintable(library));
        bool found = false;
        // A line reads like "libqt6widgets6:amd64: /usr/lib/...", so the text before the first
        // colon is the package. Several lines may come back; one package among the dependencies is
        // enough.
        for (const QString &line : QString::fromUtf8(owner.out).split(u'\n', Qt::SkipEmptyParts))
            found = found || names.contains(line.section(u':', 0, 0));
        QVERIFY2(found, qPrintable(library + QStringLiteral(" in ") + depends));
    }
    // With the lowest version whose symbols the program uses, where the library tells it.
    QVERIFY2(depends.contains(QRegularExpression(QStringLiteral("libqt6widgets6 \\(>= 6\\."))),
             qPrintable(depends));

    // Qt's translations are loaded, not linked: their package is named by hand.
    const Run translations =
        run(QStringLiteral("dpkg-query"),
            {QStringLiteral("-S"),
             QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pl.qm")});
    QVERIFY2(translations.exitCode == 0, translations.err.constData());
    const QString holder = QString::fromUtf8(translations.out).section(u':', 0, 0);
    // Either field will do, as apt installs recommended packages by default.
    QVERIFY2(dependedNames(field(m_deb, "Recommends")).contains(holder) || names.contains(holder),
             qPrintable(holder));
}

void TestPackage::releaseNotesNameThePackageVersion()
{
    const QString version = QStringLiteral(ZANTIX_PROJECT_VERSION);
    QFile metainfo(m_tree +
                   QStringLiteral("/usr/share/metainfo/org.example.zantix_ini.metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    // match() stops at the first release element, so the newest release has to stand first in the
    // file, with version as its first attribute.
    const QRegularExpressionMatch release =
        QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\""))
            .match(QString::fromUtf8(metainfo.readAll()));
    QVERIFY(release.hasMatch());
    QCOMPARE(release.captured(1), version);

    const Run changelog = run(
        QStringLiteral("gzip"),
        {QStringLiteral("-dc"), m_tree + QStringLiteral("/usr/share/doc/zantix-ini/changelog.gz")});
    QCOMPARE(changelog.exitCode, 0);
    // The closing bracket belongs to the comparison: without it, version 1.2 would also accept a
    // top entry for 1.2.1.
    QVERIFY2(changelog.out.startsWith("zantix-ini (" + version.toLatin1() + ") "),
             changelog.out.left(80).constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
