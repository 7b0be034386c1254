/*
 * Checks ProfileView, which reads ini-style text, chiefly by holding it against ProfileFile. One
 * test gives the same bytes to both and compares section names, key lists, values and key
 * existence; the others state the expected answers outright for single rules, repeated sections,
 * key lookup from a guessed index and loading from disk. A function ending in _data fills the rows
 * that the test of the same name fetches, so column names and types must agree between the two.
 */
#include "compare/ProfileView.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Copies the bytes out of the views so that QCOMPARE can hold the result against a plain
// QList<QByteArray>. Order and repeats are kept, since the tests check both.
QList<QByteArray> toList(const QList<QByteArrayView> &views)
{
    QList<QByteArray> list;
    for (const QByteArrayView view : views)
        list.append(view.toByteArray());
    return list;
}

// Only a to z fold, as in the profile functions.
bool sameAscii(const QByteArray &a, const QByteArray &b)
{
    // Bytes above 0x7F are compared as they stand, because QByteArray::toUpper leaves them alone:
    // 0xEA and 0xCA remain two different names.
    return a.toUpper() == b.toUpper();
}

// The same name as the reads would be asked for it in another way.
QList<QByteArray> spellings(const QByteArray &name)
{
    // Case and outer blanks should not matter, so the first four ought to reach the same entry.
    // The one with x added is normally a miss and shows up a reader that matches too loosely.
    return {name, name.toUpper(), name.toLower(), " " + name + "\t", name + "x"};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so the caller
    // checks that it exists first.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProfileView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsProfileFile_data();
    void readsAsProfileFile();
    void finerRules_data();
    void finerRules();
    void repeatedSectionListedOnce();
    void findingAKeyFromAGuess();
    void filesOnDisk();
};

void TestProfileView::readsAsProfileFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QDir cases(QStringLiteral(ZANTIX_FIXTURES_DIR "/profile/cases"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Without this check an empty or wrongly set fixtures folder would leave only the handwritten
    // rows below, and the test would still pass.
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        const QString input = cases.filePath(name + QStringLiteral("/input.ini"));
        if (QFile::exists(input))
            QTest::newRow(qPrintable(name)) << readFile(input);
    }
    // These rows carry no expected answers: whatever ProfileFile reads from the bytes is the
    // answer. A new odd case therefore needs only its bytes.
    QTest::newRow("game file") << QByteArray("; header comment\r\nstray=0\r\n[General]\r\n"
                                             "sLanguage=ENGLISH\r\n  iSize W = 1024 \r\n"
                                             ";bDisabled=1\r\n//bOld=1\r\n\r\n[Display]\r\n"
                                             "fGamma=\"1.0\"\r\nsName='x y'\r\n=novalue\r\n");
    QTest::newRow("no line end at the end") << QByteArray("[A]\nk=1\n[B]\r\nk=2");
    QTest::newRow("header without closing bracket") << QByteArray("[Open\r\nk=1\r\n[x]y]\r\nk=2");
    QTest::newRow("high bytes") << QByteArray("[Sekcja\xb9]\r\nk\xea=\xb3\xf3\r\n");
}

// The comparison's reader must read what ProfileFile, checked against the Windows functions,
// reads: the same key lists and values for every section and key, however they are spelled.
void TestProfileView::readsAsProfileFile()
{
    QFETCH(QByteArray, bytes);
    // ProfileFile takes a path and ProfileView the bytes themselves, so the row goes to disk
    // first. The file is closed before the reference is made, or buffered bytes might not have
    // been written yet.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const ProfileFile reference(path);
    const ProfileView view(bytes);

    // ProfileView lists a section once, under its first spelling, so the reference's names are cut
    // down in the same way: A, B, a becomes A, B.
    QList<QByteArray> distinct;
    for (const QByteArray &name : reference.sectionNames()) {
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&](const QByteArray &seen) { return sameAscii(seen, name); }))
            distinct.append(name);
    }
    QCOMPARE(toList(view.sectionNames()), distinct);

    for (const QByteArray &section : distinct) {
        for (const QByteArray &asked : spellings(section)) {
            const QList<QByteArray> keys = reference.keyNames(asked);
            QCOMPARE(toList(view.keyNames(asked)), keys);
            QList<QByteArray> probes;
            for (const QByteArray &key : keys)
                probes += spellings(key);
            // The raw lines give names that need not be in the key list, and the copies with ; in
            // front ask for lines as if they were commented out. Both readers must agree on these
            // as well.
            for (const QByteArray &line : reference.sectionLines(asked)) {
                probes.append(line.left(line.indexOf('=')));
                probes.append(';' + line);
            }
            for (const QByteArray &key : std::as_const(probes)) {
                QCOMPARE(view.value(asked, key).toByteArray(), reference.value(asked, key));
                // Existence is judged by the key list and not by value(), which can answer for a
                // name that is not listed. The asked name is trimmed because spellings adds outer
                // blanks.
                const bool listed = std::any_of(keys.cbegin(), keys.cend(), [&](const auto &k) {
                    return sameAscii(k, key.trimmed());
                });
                QCOMPARE(view.keyExists(asked, key), listed);
            }
        }
    }
}

void TestProfileView::finerRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QList<QByteArray>>("keys");

    // Three rows share this section. A ; takes its line out of the key list while // does not,
    // which is why the list holds //bOld and bOn but nothing for bOff.
    const QByteArray disabled("[S]\r\n;bOff=1\r\n//bOld=2\r\nbOn=3\r\n");
    const QList<QByteArray> disabledKeys{"//bOld", "bOn"};
    QTest::newRow("key disabled by ;")
        << disabled << QByteArray("bOff") << false << QByteArray() << disabledKeys;
    // Here value() and keyExists() part ways: asking for ;bOff reads 1, yet the key does not count
    // as existing.
    QTest::newRow("comment read by its own name")
        << disabled << QByteArray(";bOff") << false << QByteArray("1") << disabledKeys;
    QTest::newRow("key disabled by // is a key of its own")
        << disabled << QByteArray("//bOld") << true << QByteArray("2") << disabledKeys;
    QTest::newRow("line without =")
        << QByteArray("[S]\r\nlonely\r\nk=v\r\n") << QByteArray("lonely") << false << QByteArray()
        << QList<QByteArray>{"k"};
    QTest::newRow("repeated key reads as the first, listed each time")
        << QByteArray("[S]\r\nk=first\r\nK=second\r\n") << QByteArray("k") << true
        << QByteArray("first") << QList<QByteArray>{"k", "K"};
    QTest::newRow("quotes and blanks")
        << QByteArray("[S]\r\n  k \t=  \" a b \"  \r\n") << QByteArray("K") << true
        << QByteArray(" a b ") << QList<QByteArray>{"k"};
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << QByteArray("k") << true
                                 << QByteArray() << QList<QByteArray>{"k"};
    QTest::newRow("no limit on a value's length")
        << QByteArray("[S]\r\nk=" + QByteArray(5000, 'x') + "\r\n") << QByteArray("k") << true
        << QByteArray(5000, 'x') << QList<QByteArray>{"k"};
    QTest::newRow("lines before the first section belong to none")
        << QByteArray("k=0\r\n[S]\r\n") << QByteArray("k") << false << QByteArray()
        << QList<QByteArray>{};
    QTest::newRow("lone CR line ends") << QByteArray("[S]\rk=1\rj=2") << QByteArray("j") << true
                                       << QByteArray("2") << QList<QByteArray>{"k", "j"};
}

void TestProfileView::finerRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, key);
    QFETCH(bool, exists);
    QFETCH(QByteArray, value);
    QFETCH(QList<QByteArray>, keys);
    const ProfileView view(bytes);
    // The rows write the section as [S]; asking for it as s here and as S below checks that case
    // does not matter in either direction.
    QCOMPARE(view.keyExists("s", key), exists);
    QCOMPARE(view.value("s", key).toByteArray(), value);
    QCOMPARE(toList(view.keyNames("S")), keys);
    QCOMPARE(view.keyNames("absent").size(), 0);
    QVERIFY(!view.keyExists("absent", key));
}

void TestProfileView::repeatedSectionListedOnce()
{
    const ProfileView view(QByteArray("[A]\r\nk=1\r\n[B]\r\nj=2\r\n[a]\r\nk=3\r\nm=4\r\n"));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(toList(view.sectionNames()), (QList<QByteArray>{"A", "B"}));
    // The later occurrence is out of reach of the reads, as in ProfileFile.
    QCOMPARE(toList(view.keyNames("A")), QList<QByteArray>{"k"});
    QCOMPARE(view.value("A", "k").toByteArray(), QByteArray("1"));
    QVERIFY(!view.keyExists("A", "m"));
}

// A guess only saves the lookup: the answer is the key a read finds, whatever the guess.
void TestProfileView::findingAKeyFromAGuess()
{
    // Key indexes run on through the whole text and do not restart in each section: k is 0, K is
    // 1, j is 2 and the k in T is 3.
    const ProfileView view(QByteArray("[S]\r\nk=1\r\nK=2\r\nj=3\r\n[T]\r\nk=4\r\n"));
    const int s = view.findSection("s");
    QCOMPARE(s, 0);
    QCOMPARE(view.findKey(s, "k", 1), 0); // the second k is not the one a read finds
    QCOMPARE(view.findKey(s, "j", 0), 2);
    QCOMPARE(view.findKey(s, "k", 3), 0); // a guess in another section
    QCOMPARE(view.findKey(s, "J", 2), 2);
    QCOMPARE(view.findKey(s, "x", 0), -1);
    QCOMPARE(view.findKey(s, "k", 99), 0);
    // A section index of -1 has no keys, even when the guess points at a real key with the right
    // name.
    QCOMPARE(view.findKey(-1, "k", 0), -1);
    // readValue goes by the name to the key a read would find, so index 1, the K, gives the value
    // of index 0. keyValue gives what stands on the key's own line.
    QCOMPARE(view.readValue(1).toByteArray(), QByteArray("1"));
    QCOMPARE(view.keyValue(1).toByteArray(), QByteArray("2"));
}

void TestProfileView::filesOnDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[S]\r\nk=1\r\n");
    file.close();

    QString error;
    const ProfileView read = ProfileView::fromFile(path, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(read.value("S", "k").toByteArray(), QByteArray("1"));

    // A file that does not exist, like an empty path below, counts as a profile with no sections
    // and leaves the error empty. Callers can thus tell it from a real failure to read.
    const ProfileView missing =
        ProfileView::fromFile(dir.filePath(QStringLiteral("no.ini")), &error);
    QVERIFY(error.isEmpty());
    QVERIFY(missing.sectionNames().isEmpty());
    QVERIFY(ProfileView::fromFile(QString(), &error).sectionNames().isEmpty());
    QVERIFY(error.isEmpty());

    // Something that exists but cannot be read as a file says why.
    const ProfileView folder = ProfileView::fromFile(dir.path(), &error);
    QVERIFY(folder.sectionNames().isEmpty());
    QVERIFY2(error.contains(QDir::toNativeSeparators(dir.path())), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestProfileView)
#include "tst_profileview.moc"
