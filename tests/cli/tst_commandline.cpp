// The command line run as the user runs it: the built program as a child, with no display, its
// stdout, stderr, exit code and the file's bytes compared.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The program copied into a scratch folder of its own, so its backups and any file it might
// wrongly make land there; HOME is a scratch folder too.
class Program
{
public:
    // The members below are built before this body runs, so m_root already names a scratch folder.
    // A constructor cannot fail a test, so the outcome goes into m_ready and each test checks
    // isReady() before its first run.
    Program()
    {
        const QString dir = m_root.filePath(u"program"_s);
        // The order counts: QFile::copy makes no folders, so mkpath must come first; it also makes
        // the parents, so the LANGUAGE call creates the program folder too. The first step that
        // fails stops the chain and leaves m_ready false.
        m_ready = m_root.isValid() && QDir().mkpath(dir + u"/LANGUAGE"_s) &&
                  QDir().mkpath(home()) && QDir().mkpath(files()) &&
                  QFile::copy(QStringLiteral(ZANTIX_PROGRAM), dir + u"/zantix_ini"_s) &&
                  QFile::copy(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/english.xml"),
                              dir + u"/LANGUAGE/english.xml"_s);
    }
    bool isReady() const { return m_ready; }
    QString programDir() const { return m_root.filePath(u"program"_s); }
    QString home() const { return m_root.filePath(u"home"_s); }
    QString files() const { return m_root.filePath(u"files"_s); }
    QString file(const QString &name) const { return files() + u'/' + name; }

    // An exitCode of -1 means the program did not start, crashed or ran out of time. No test
    // expects -1, so such a run fails at the exit code even when its empty output would match.
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // Starts the copied program and blocks until it ends. The locale is a parameter because the
    // language of the messages follows it, as polishTerminal() shows.
    Run run(const QStringList &arguments, const QString &locale = u"C.UTF-8"_s) const
    {
        QProcess process;
        // Built empty, not from the test's own environment, so the child sees just the variables
        // inserted here and the result does not hang on the developer's session.
        QProcessEnvironment env;
        env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        env.insert(u"HOME"_s, home());
        // LC_ALL overrides LANG and the other LC_ variables, so this one setting decides the
        // locale.
        env.insert(u"LC_ALL"_s, locale);
        // No DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM: a window could not start.
        process.setProcessEnvironment(env);
        // Relative names such as "a.ini" resolve here, so messages quote the short name and not
        // the scratch path, which differs on every run.
        process.setWorkingDirectory(files());
        process.start(programDir() + u"/zantix_ini"_s, arguments);
        Run run;
        // waitForFinished() gives false after 30 seconds or when the program could not start; a
        // crash counts as finished, so exitStatus() is asked as well. In either case the defaults
        // of Run are returned.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            // Waits for the killed child to end before the QProcess object is destroyed.
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitCode();
        // QProcess gathers both streams while it waits, so a long output, such as the 200000-byte
        // value below, does not block the child on a full pipe.
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

private:
    // Deletes the whole tree when the Program goes out of scope, backups included. It is declared
    // before m_ready and so is ready when the constructor fills the folders.
    QTemporaryDir m_root;
    bool m_ready = false;
};

// WriteOnly empties an existing file first. Comparing the count with the size catches a short
// write and still accepts empty content, where both are 0; that is how an unused second file gets
// made.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives "<missing>" when the file cannot be opened, so that a file that is absent differs from one
// that is empty. The row "set: no such file" expects this text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file under dir, relative to it.
QStringList filesUnder(const QString &dir)
{
    // Files inside folders get the folder's name in front, as in "LANGUAGE/english.xml". An empty
    // folder adds nothing to the list. QDir sorts entries by name, so two calls on an unchanged
    // tree give equal lists.
    QStringList out;
    const QDir root(dir);
    // Hidden is asked for so that dot files, the usual form of settings under HOME, are listed
    // too. Without NoDotAndDotDot the recursion would enter "." without end.
    const auto entries = root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            for (const QString &inner : filesUnder(info.filePath()))
                out.append(info.fileName() + u'/' + inner);
        } else {
            out.append(info.fileName());
        }
    }
    return out;
}

} // namespace

// Each test function makes a Program of its own, and commands() makes one per row, so no file or
// backup is carried from one case to the next.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void savesAsTheWindowDoes();
    void touchesNothingElse();
    void polishTerminal();
    void helpAndVersion();
};

// The exit codes follow one pattern: 0 for success or nothing to report; 1 for a key or section
// not found, a refused change, differences or skipped lines; 2 for wrong arguments or a file that
// cannot be read.
void TestCommandLine::commands_data()
{
    // "@A" and "@B" in the arguments stand for the two files; "%A" in the expected texts for the
    // first file's path. A null `after` means the file stays as it was.
    QTest::addColumn<QByteArray>("fileA");
    QTest::addColumn<QByteArray>("fileB");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("after");

    // Default constructed, hence null and not merely empty. commands() tells the two apart with
    // isNull() for `after`; as expected output it equals an empty text.
    const QByteArray none;
    const QByteArray repeated = "; top\r\n"
                                "stray=1\r\n"
                                "[General]\r\n"
                                "  sFoo = \"bar\"  \r\n"
                                "SFOO=second\r\n"
                                "noequals\r\n"
                                "\r\n"
                                "[Display]\r\n"
                                "iX=1\r\n"
                                "[ general ]\r\n"
                                "sFoo=third\r\n"
                                "only=2\r\n";
    const QByteArray longValue(200000, 'x');

    // --get
    QTest::newRow("get: trimmed, quotes off, names folded")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u" GENERAL "_s, u"sfoo"_s} << false
        << 0 << QByteArray("bar\n") << QByteArray() << none;
    QTest::newRow("get: a key only a repeated section sets")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u"General"_s, u"only"_s} << false
        << 1 << QByteArray() << QByteArray("the game reads no key only in section [General]\n")
        << none;
    QTest::newRow("get: the lines before the first section are not read")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u""_s, u"stray"_s} << false << 1
        << QByteArray() << QByteArray("the game reads no key stray in section []\n") << none;
    QTest::newRow("get: a section's keys as the game reads them")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u"general"_s} << false << 0
        << QByteArray("sFoo=bar\n") << QByteArray() << none;
    QTest::newRow("get: no such section")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u"Audio"_s} << false << 1
        << QByteArray() << QByteArray("no section [Audio]\n") << none;
    // The last line has no line end, so this also covers a value that stops at the end of the
    // file.
    QTest::newRow("get: LF only") << QByteArray("[A]\nk=1\nj=2") << none
                                  << QStringList{u"--get"_s, u"@A"_s, u"a"_s, u"j"_s} << false << 0
                                  << QByteArray("2\n") << QByteArray() << none;
    QTest::newRow("get: CR only") << QByteArray("[A]\rk=1\rj=2\r") << none
                                  << QStringList{u"--get"_s, u"@A"_s, u"a"_s} << false << 0
                                  << QByteArray("k=1\nj=2\n") << QByteArray() << none;
    // Three bytes of the code page become seven of UTF-8: B9 gives C4 85, 9C gives C5 9B and 80
    // gives E2 82 AC.
    QTest::newRow("get: code page to UTF-8")
        << QByteArray("[A]\r\nk=\xB9\x9C\x80\r\n") << none
        << QStringList{u"--get"_s, u"@A"_s, u"A"_s, u"k"_s} << false << 0
        << QByteArray("\xC4\x85\xC5\x9B\xE2\x82\xAC\n") << QByteArray() << none;
    QTest::newRow("get: a long line") << QByteArray("[A]\r\nk=" + longValue + "\r\n") << none
                                      << QStringList{u"--get"_s, u"@A"_s, u"A"_s, u"k"_s} << false
                                      << 0 << QByteArray(longValue + '\n') << QByteArray() << none;
    QTest::newRow("get: a byte-order mark before the header")
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << none
        << QStringList{u"--get"_s, u"@A"_s, u"A"_s, u"k"_s} << false << 0 << QByteArray("1\n")
        << QByteArray() << none;
    // The section is reported as typed, "a", although the header says [A]. The value has lost its
    // blanks and quotes, and "line" counts from 1. commands() puts the real name in place of the
    // "A" after "file".
    QTest::newRow("get: json") << QByteArray("[A]\r\nk= \"v\" \r\n") << none
                               << QStringList{u"--get"_s, u"--json"_s, u"@A"_s, u"a"_s} << false
                               << 0
                               << QByteArray("{\n    \"exists\": true,\n    \"file\": \"A\",\n"
                                             "    \"keys\": [\n        {\n"
                                             "            \"key\": \"k\",\n"
                                             "            \"line\": 2,\n"
                                             "            \"value\": \"v\"\n        }\n    ],\n"
                                             "    \"section\": \"a\"\n}\n")
                               << QByteArray() << none;
    // The section name is refused before any search, so the answer is not "no section". The bytes
    // E4 B8 80 are the offending character in UTF-8, as the terminal gets it.
    QTest::newRow("get: a name the code page cannot hold")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u"Gen\u4E00"_s, u"k"_s} << false
        << 1 << QByteArray()
        << QByteArray("These characters cannot be written in the file's code page: \xE4\xB8\x80\n")
        << none;

    // --set
    QTest::newRow("set: the line read, its spelling and blanks kept")
        << repeated << none << QStringList{u"--set"_s, u"@A"_s, u"general"_s, u"SFOO"_s, u"7"_s}
        << false << 0 << QByteArray() << QByteArray()
        << QByteArray(repeated).replace("  sFoo = \"bar\"  \r\n", "  sFoo = 7\r\n");
    QTest::newRow("set: added after the first copy's last key")
        << repeated << none << QStringList{u"--set"_s, u"@A"_s, u"General"_s, u"only"_s, u"3"_s}
        << false << 0 << QByteArray() << QByteArray()
        << QByteArray(repeated).replace("SFOO=second\r\n", "SFOO=second\r\nonly=3\r\n");
    // The last line had no end, so it gets an LF before the new header; otherwise the header would
    // join "k=1". The value is stored as the single byte B9.
    QTest::newRow("set: a new section at the end, the file's LFs")
        << QByteArray("[A]\nk=1") << none
        << QStringList{u"--set"_s, u"@A"_s, u"B"_s, u"x"_s, u"\u0105"_s} << false << 0
        << QByteArray() << QByteArray() << QByteArray("[A]\nk=1\n[B]\nx=\xB9\n");
    QTest::newRow("set: CR only") << QByteArray("[A]\rk=1\r") << none
                                  << QStringList{u"--set"_s, u"@A"_s, u"a"_s, u"j"_s, u"2"_s}
                                  << false << 0 << QByteArray() << QByteArray()
                                  << QByteArray("[A]\rk=1\rj=2\r");
    QTest::newRow("set: 0x1A is a blank to the game")
        << QByteArray("[A]\r\nk=1\r\n\x1A[B]\r\nx=0\r\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u"B"_s, u"x"_s, u"1"_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray("[A]\r\nk=1\r\n\x1A[B]\r\nx=1\r\n");
    // The line "k" is the first match, so it becomes "k=2" and the later "k=1" stays as it was.
    QTest::newRow("set: a line without \"=\" the game takes for the key")
        << QByteArray("[A]\nk\nk=1\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u"A"_s, u"K"_s, u"2"_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray("[A]\nk=2\nk=1\n");
    QTest::newRow("set: a UTF-8 file takes UTF-8")
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u"A"_s, u"k"_s, u"\u0105\u20AC"_s} << false << 0
        << QByteArray() << QByteArray()
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xC4\x85\xE2\x82\xAC\r\n");
    // The length is given because the text holds zero bytes, at which a plain literal would end: 2
    // for the mark, 10 for "[A]" with its line end and 10 for "k=1" with its own. The digit is
    // written \x31 since "\01" would be read as one octal escape. The new value, U+0105, is stored
    // low byte first as 05 01.
    QTest::newRow("set: a UTF-16 file stays UTF-16")
        << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\x31\0\r\0\n\0", 22) << none
        << QStringList{u"--set"_s, u"@A"_s, u"A"_s, u"k"_s, u"\u0105"_s} << false << 0
        << QByteArray() << QByteArray()
        << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\x05\x01\r\0\n\0", 22);
    // The changed line keeps its own LF, and the CR and CRLF of the lines before it stay, so line
    // ends are not made uniform.
    QTest::newRow("set: mixed line breaks, a lone CR among them")
        << QByteArray("[A]\r\nk=1\rj=2\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u"A"_s, u"j"_s, u"3"_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray("[A]\r\nk=1\rj=3\n");
    QTest::newRow("set: before the first section")
        << QByteArray("[A]\r\nk=1\r\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u""_s, u"top"_s, u"1"_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray("top=1\r\n[A]\r\nk=1\r\n");
    // The new line goes behind the three mark bytes but ahead of the blank line. Put before the
    // mark, it would leave those bytes in the middle of the file.
    QTest::newRow("set: before the first section, after the byte-order mark")
        << QByteArray("\xEF\xBB\xBF\r\n[A]\r\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u""_s, u"top"_s, u"1"_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray("\xEF\xBB\xBFtop=1\r\n\r\n[A]\r\n");
    QTest::newRow("set: a long line")
        << QByteArray("[A]\r\nk=" + longValue + "\r\nj=1\r\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u"A"_s, u"k"_s, u"2"_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray("[A]\r\nk=2\r\nj=1\r\n");
    // The file is read-only here and the command still succeeds, which shows that the comparison
    // comes before the read-only check. "k = 1" already holds the value 1 once the blanks are
    // trimmed.
    QTest::newRow("set: the same value writes nothing")
        << QByteArray("[A]\nk = 1\n") << none
        << QStringList{u"--set"_s, u"@A"_s, u"A"_s, u"k"_s, u"1"_s} << true << 0 << QByteArray()
        << QByteArray() << none;
    QTest::newRow("set: read-only refused")
        << repeated << none << QStringList{u"--set"_s, u"@A"_s, u"General"_s, u"k"_s, u"1"_s}
        << true << 1 << QByteArray()
        << QByteArray("the file is read-only, so it was not changed: %A\n") << none;
    // The message lists just the characters that do not fit, in their order, and leaves out "a"
    // and "b". Nothing is written, not even the part that would fit.
    QTest::newRow("set: a character the code page cannot hold")
        << repeated << none
        << QStringList{u"--set"_s, u"@A"_s, u"General"_s, u"k"_s, u"a\U0001F600b\u4E00"_s} << false
        << 1 << QByteArray()
        << QByteArray("These characters cannot be written in the file's code page: "
                      "\xF0\x9F\x98\x80\xE4\xB8\x80\n")
        << none;
    QTest::newRow("set: \"=\" in the key")
        << repeated << none << QStringList{u"--set"_s, u"@A"_s, u"General"_s, u"a=b"_s, u"1"_s}
        << false << 1 << QByteArray() << QByteArray("\"=\" in a key name\n") << none;
    // Written as it stands, this value would end its line early and start a section [X].
    QTest::newRow("set: a line break in the value")
        << repeated << none << QStringList{u"--set"_s, u"@A"_s, u"General"_s, u"k"_s, u"1\n[X]"_s}
        << false << 1 << QByteArray() << QByteArray("line break in a name or value\n") << none;
    // The file is not created: readFile() must give "<missing>" afterwards.
    QTest::newRow("set: no such file")
        << QByteArray() << none
        << QStringList{u"--set"_s, u"missing.ini"_s, u"General"_s, u"k"_s, u"1"_s} << false << 2
        << QByteArray() << QByteArray("no such file: missing.ini\n") << QByteArray("<missing>");

    // --del
    QTest::newRow("del: a key in every copy")
        << repeated << none << QStringList{u"--del"_s, u"@A"_s, u"GENERAL"_s, u"sfoo"_s} << false
        << 0 << QByteArray() << QByteArray()
        << QByteArray("; top\r\nstray=1\r\n[General]\r\nnoequals\r\n\r\n[Display]\r\niX=1\r\n"
                      "[ general ]\r\nonly=2\r\n");
    QTest::newRow("del: a section with all its copies")
        << repeated << none << QStringList{u"--del"_s, u"@A"_s, u"general"_s} << false << 0
        << QByteArray() << QByteArray() << QByteArray("; top\r\nstray=1\r\n[Display]\r\niX=1\r\n");
    // The first two lines take 7 and 9 bytes with their line ends, so 16 bytes are cut and the
    // file then starts with [General].
    QTest::newRow("del: the lines before the first section")
        << repeated << none << QStringList{u"--del"_s, u"@A"_s, u""_s} << false << 0 << QByteArray()
        << QByteArray() << QByteArray(repeated).sliced(16);
    QTest::newRow("del: nothing to remove")
        << repeated << none << QStringList{u"--del"_s, u"@A"_s, u"Display"_s, u"iY"_s} << false << 1
        << QByteArray() << QByteArray("nothing to remove\n") << none;
    // Removing the first line would bring FF FE to the start of the file, where the two bytes act
    // as a mark and not as part of a key name.
    QTest::newRow("del: a change that would make the file read as UTF-16 refused")
        << QByteArray("k=1\r\n\xFF\xFE=2\r\n[S]\r\n") << none
        << QStringList{u"--del"_s, u"@A"_s, u""_s, u"k"_s} << false << 1 << QByteArray()
        << QByteArray("the file would then begin with the UTF-16 mark (bytes FF FE) and be read "
                      "as other text, so it was not changed: %A\n")
        << none;
    QTest::newRow("del: read-only refused")
        << repeated << none << QStringList{u"--del"_s, u"@A"_s, u"Display"_s} << true << 1
        << QByteArray() << QByteArray("the file is read-only, so it was not changed: %A\n") << none;

    // --diff
    const QByteArray other = "[general]\nsfoo=BAR\nextra=1\n[Display]\nIX=2\n";
    // sFoo does not appear: "bar" and "BAR" count as equal, so values are compared without regard
    // to case. The key iX is shown in the first file's spelling, and "(none)" marks a key that one
    // file lacks.
    QTest::newRow("diff: key by key")
        << repeated << other << QStringList{u"--diff"_s, u"@A"_s, u"@B"_s} << false << 1
        << QByteArray("[Display] iX: 1 -> 2\n[general] extra: (none) -> 1\n") << QByteArray()
        << none;
    QTest::newRow("diff: equal files") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("[a]\nK=1")
                                       << QStringList{u"--diff"_s, u"@A"_s, u"@B"_s} << false << 0
                                       << QByteArray() << QByteArray() << none;
    // A missing value is null in JSON, which cannot be mistaken for an empty text. The section [B]
    // has no keys, so it is not reported. --json may stand before the command.
    QTest::newRow("diff: json") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("[B]\r\n")
                                << QStringList{u"--json"_s, u"--diff"_s, u"@A"_s, u"@B"_s} << false
                                << 1
                                << QByteArray("{\n    \"differences\": [\n        {\n"
                                              "            \"key\": \"k\",\n"
                                              "            \"section\": \"A\",\n"
                                              "            \"value1\": \"1\",\n"
                                              "            \"value2\": null\n        }\n    ],\n"
                                              "    \"file1\": \"A\",\n    \"file2\": \"B\"\n}\n")
                                << QByteArray() << none;
    QTest::newRow("diff: a missing file")
        << repeated << none << QStringList{u"--diff"_s, u"@A"_s, u"missing.ini"_s} << false << 2
        << QByteArray() << QByteArray("no such file: missing.ini\n") << none;

    // --lint
    QTest::newRow("lint: every line skipped, numbered as an editor counts")
        << repeated << none << QStringList{u"--lint"_s, u"@A"_s} << false << 1
        << QByteArray("2: The game does not read lines before the first section; The game reads "
                      "this key from no line\n"
                      "5: The game does not read this line: the key is already set by line 4; "
                      "Instead the game reads line 4:   sFoo = \"bar\"  ; The game gets the "
                      "value: bar\n"
                      "6: The game does not read this line: it holds no \"=\"\n"
                      "10: The game does not read this line: the section occurred before, in "
                      "line 3: [General]; Instead the game reads line 3: [General]\n"
                      "11: The game does not read this line: the section occurred before, in "
                      "line 3: [General]; Instead the game reads line 4:   sFoo = \"bar\"  ; "
                      "The game gets the value: bar\n"
                      "12: The game does not read this line: the section occurred before, in "
                      "line 3: [General]; The game reads this key from no line\n")
        << QByteArray() << none;
    // The key k stands in two different sections, which is no repetition. Comments and blank lines
    // are not reported either.
    QTest::newRow("lint: nothing skipped")
        << QByteArray("; c\n[A]\nk=1\n\n[B]\nk=1\n") << none << QStringList{u"--lint"_s, u"@A"_s}
        << false << 0 << QByteArray() << QByteArray() << none;
    QTest::newRow("lint: json") << QByteArray("[A]\nk=1\n\nk=2\n") << none
                                << QStringList{u"--lint"_s, u"@A"_s, u"--json"_s} << false << 1
                                << QByteArray("{\n    \"file\": \"A\",\n    \"skipped\": [\n"
                                              "        {\n            \"line\": 4,\n"
                                              "            \"notes\": [\n"
                                              "                \"Instead the game reads line 2: "
                                              "k=1\",\n                \"The game gets the "
                                              "value: 1\"\n            ],\n"
                                              "            \"readLine\": 2,\n"
                                              "            \"reason\": \"The game does not read "
                                              "this line: the key is already set by line 2\",\n"
                                              "            \"text\": \"k=2\"\n        }\n    ]\n"
                                              "}\n")
                                << QByteArray() << none;
    // "." is the child's working folder. It exists, so the answer is the system's reason and not
    // "no such file".
    QTest::newRow("lint: a folder")
        << QByteArray() << none << QStringList{u"--lint"_s, u"."_s} << false << 2 << QByteArray()
        << QByteArray("Cannot read the file .: Is a directory\n") << QByteArray();

    // Arguments
    QTest::newRow("args: --json without a command")
        << repeated << none << QStringList{u"--json"_s, u"@A"_s} << false << 2 << QByteArray()
        << QByteArray("no command given\nTry: zantix_ini --help\n") << none;
    QTest::newRow("args: an unknown option")
        << repeated << none << QStringList{u"--get"_s, u"--quiet"_s, u"@A"_s, u"S"_s} << false << 2
        << QByteArray() << QByteArray("unknown option: --quiet\nTry: zantix_ini --help\n") << none;
    QTest::newRow("args: two commands")
        << repeated << none << QStringList{u"--get"_s, u"@A"_s, u"S"_s, u"--lint"_s} << false << 2
        << QByteArray()
        << QByteArray("one command at a time: --get and --lint\n"
                      "Try: zantix_ini --help\n")
        << none;
    QTest::newRow("args: too few") << repeated << none << QStringList{u"--set"_s, u"@A"_s, u"S"_s}
                                   << false << 2 << QByteArray()
                                   << QByteArray("wrong number of arguments for --set\n"
                                                 "Try: zantix_ini --help\n")
                                   << none;
    QTest::newRow("args: --json with --set")
        << repeated << none << QStringList{u"--json"_s, u"--set"_s, u"@A"_s, u"S"_s, u"k"_s, u"v"_s}
        << false << 2 << QByteArray()
        << QByteArray("--json goes with --get, --diff and --lint only\nTry: zantix_ini --help\n")
        << none;
    // After "--" a word that begins with dashes is taken as plain text, so "--lint" names a
    // section here and is no second command.
    QTest::newRow("args: a section named like an option, after --")
        << QByteArray("[--lint]\r\nk=1\r\n") << none
        << QStringList{u"--get"_s, u"@A"_s, u"--"_s, u"--lint"_s, u"k"_s} << false << 0
        << QByteArray("1\n") << QByteArray() << none;
}

// Runs once for each row: writes both files, runs the program, then compares stderr, stdout, the
// exit code and the file left behind.
void TestCommandLine::commands()
{
    QFETCH(QByteArray, fileA);
    QFETCH(QByteArray, fileB);
    QFETCH(QStringList, arguments);
    QFETCH(bool, readOnly);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, after);

    Program program;
    QVERIFY(program.isReady());
    const QString a = program.file(u"a.ini"_s);
    QVERIFY(writeFile(a, fileA));
    QVERIFY(writeFile(program.file(u"b.ini"_s), fileB));
    // Set after the content is written, since writeFile() could not open the file for writing
    // afterwards.
    if (readOnly)
        QVERIFY(QFile::setPermissions(a, QFile::ReadOwner | QFile::ReadUser));
    // QFETCH gives a local copy, so the arguments are changed in place. A marker is replaced just
    // when it is the whole argument.
    for (QString &argument : arguments) {
        if (argument == u"@A")
            argument = u"a.ini"_s;
        else if (argument == u"@B")
            argument = u"b.ini"_s;
    }
    const Program::Run run = program.run(arguments);
    // Done before the comparisons because a failing QCOMPARE leaves the function at once.
    if (readOnly)
        QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);

    // Compared first, so that when a command fails unexpectedly the report shows its message and
    // not just a differing exit code.
    QCOMPARE(run.err, QByteArray(err).replace("%A", "a.ini"));
    // The replaced texts include the JSON key, so a section that is itself named "A" is left
    // alone.
    QCOMPARE(run.out, QByteArray(out)
                          .replace("\"file\": \"A\"", "\"file\": \"a.ini\"")
                          .replace("\"file1\": \"A\"", "\"file1\": \"a.ini\"")
                          .replace("\"file2\": \"B\"", "\"file2\": \"b.ini\""));
    QCOMPARE(run.exitCode, exitCode);
    // value(1) gives an empty string when the list is too short. When the missing file is the
    // second one of --diff, the first file is still the one checked.
    const QString target =
        arguments.value(1) == u"missing.ini" ? program.file(u"missing.ini"_s) : a;
    QCOMPARE(readFile(target), after.isNull() ? fileA : after);
}

void TestCommandLine::savesAsTheWindowDoes()
{
    // A backup of the file as it was, in the folder the window would use, and the file's
    // permission bits kept.
    Program program;
    QVERIFY(program.isReady());
    const QString a = program.file(u"a.ini"_s);
    const QByteArray before = "[A]\r\nk=1\r\n";
    QVERIFY(writeFile(a, before));
    // Owner may read and write, group may read. This should differ from what a new file commonly
    // gets, so a save that lost the bits would show.
    const QFile::Permissions bits = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(a, bits));

    Program::Run run = program.run({u"--set"_s, u"a.ini"_s, u"A"_s, u"k"_s, u"2"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(a), QByteArray("[A]\r\nk=2\r\n"));
    // Qt also reports what the current user may do, in the separate User bits; they were not set
    // above and are masked out before comparing.
    QCOMPARE(QFile::permissions(a) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), bits);
    // The subfolder has the same name as the folder that holds the file, here "files".
    const QDir backups(program.programDir() + u"/Backups/files"_s);
    const QStringList saved = backups.entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    QVERIFY2(saved.first().startsWith(u"a.ini."_s), qPrintable(saved.first()));
    // The backup has the bytes from before the change, so it was taken ahead of the write.
    QCOMPARE(readFile(backups.filePath(saved.first())), before);

    // A backup that cannot be made stops the save.
    QVERIFY(QDir().mkpath(program.programDir() + u"/Backups"_s));
    // The folder must go first: a plain file is then written under the same path, and a folder can
    // no longer be made there.
    QVERIFY(QDir(backups).removeRecursively());
    QVERIFY(writeFile(backups.path(), "a file where the folder goes"));
    run = program.run({u"--del"_s, u"a.ini"_s, u"A"_s});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("The backup could not be made; the file was not saved: "),
             run.err.constData());
    // Still the result of the first command: the refused --del left section A and k=2 in place.
    QCOMPARE(readFile(a), QByteArray("[A]\r\nk=2\r\n"));
}

void TestCommandLine::touchesNothingElse()
{
    // No settings file, games list, language copy or description table appears anywhere, and
    // no lock: a command runs beside a running window.
    Program program;
    QVERIFY(program.isReady());
    QVERIFY(writeFile(program.file(u"a.ini"_s), "[A]\r\nk=1\r\nk=2\r\n"));
    QVERIFY(writeFile(program.file(u"b.ini"_s), "[A]\r\nk=3\r\n"));
    // Taken after the input files are written and before the first run. The home folder is empty
    // at this point, so any file that appears there makes the lists differ.
    const QStringList before = filesUnder(program.programDir()) + filesUnder(program.home());
    // The first element spells out QStringList, which fixes the type of the whole list; the other
    // braces could not be deduced alone.
    for (const QStringList &arguments : {QStringList{u"--get"_s, u"a.ini"_s, u"A"_s, u"k"_s},
                                         {u"--lint"_s, u"a.ini"_s},
                                         {u"--diff"_s, u"a.ini"_s, u"b.ini"_s},
                                         {u"--help"_s},
                                         {u"--version"_s}}) {
        // Both codes are right here: --lint gives 1 for the repeated k and --diff gives 1 for 1
        // against 3. A 2 or -1 would mean the command did not do its work and the check below
        // proved nothing.
        const Program::Run run = program.run(arguments);
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, run.err.constData());
    }
    QCOMPARE(filesUnder(program.programDir()) + filesUnder(program.home()), before);
    // Nothing may be left beside the files a command reads, such as a lock or a temporary copy.
    QCOMPARE(filesUnder(program.files()), (QStringList{u"a.ini"_s, u"b.ini"_s}));
}

// The program folder holds english.xml and no Polish language file, yet the messages come out in
// Polish. The exit codes are the same as under the C locale.
void TestCommandLine::polishTerminal()
{
    Program program;
    QVERIFY(program.isReady());
    QVERIFY(writeFile(program.file(u"a.ini"_s), "[A]\r\nk=1\r\nk=2\r\n"));
    Program::Run run = program.run({u"--get"_s, u"brak.ini"_s, u"A"_s}, u"pl_PL.UTF-8"_s);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("nie ma takiego pliku: brak.ini\n"));
    run = program.run({u"--lint"_s, u"a.ini"_s}, u"pl_PL.UTF-8"_s);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out,
             QStringLiteral("3: Gra nie czyta tej linii: ten klucz ustawia już linia 2; Gra czyta "
                            "zamiast niej linię 2: k=1; Gra dostaje wartość: 1\n")
                 .toUtf8());
}

void TestCommandLine::helpAndVersion()
{
    Program program;
    QVERIFY(program.isReady());
    Program::Run run = program.run({u"--help"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Each text is looked for anywhere in the help, so its layout may change but these spellings
    // may not. A failure prints the text that was not found.
    for (const char *command :
         {"--get FILE SECTION KEY", "--get FILE SECTION ", "--set FILE SECTION KEY VALUE",
          "--del FILE SECTION [KEY]", "--diff FILE1 FILE2", "--lint FILE", "--json", "--version"})
        QVERIFY2(run.out.contains(command), command);
    run = program.run({u"--version"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("zantix_ini 0.") && run.out.endsWith('\n'), run.out.constData());
    // --version takes no arguments, and a surplus one is an error like any other wrong count.
    run = program.run({u"--version"_s, u"extra"_s});
    QCOMPARE(run.exitCode, 2);
}

// Gives the test a QCoreApplication, which QProcess can work with, and needs no display for the
// test itself either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
