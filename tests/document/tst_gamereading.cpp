/*
 * Checks GameReading, which works out which lines of an ini file a game gets when it asks the
 * Windows profile functions for a section and key, and which lines are passed over. token() turns
 * a line's mark into a short code; marksOf() and valuesOf() walk the tree and give one entry per
 * line. The rules are tested by hand-written tables, by values recorded from
 * GetPrivateProfileStringA under Wine, and by random edits, after which a reading kept up to date
 * is compared with one made afresh from the same lines.
 */
#include "../support/AskingMidEdit.h"
#include "../support/ProfileCases.h"
#include "../support/TestFiles.h"
#include "common/MessageTable.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"
#include "document/TreeEdits.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileNames.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using Marks = QByteArrayList;

namespace {

// "." read; "D3" a key line 3 already sets; "R0" a section first seen at line 0; "B" before the
// first section; "N" no "="; "C" a name no program can ask for. Lines count from 0 in tree order.
QByteArray token(const IniDocument &doc, const GameReading &reading, const IniNode *node)
{
    const GameReading::Mark m = reading.mark(node);
    const QByteArray other = m.other ? QByteArray::number(doc.position(m.other)) : QByteArray();
    switch (m.reason) {
    case GameReading::Reason::Read:
        return ".";
    case GameReading::Reason::KeySetEarlier:
        return "D" + other;
    case GameReading::Reason::RepeatedSection:
        return "R" + other;
    case GameReading::Reason::BeforeFirstSection:
        return "B";
    case GameReading::Reason::NoEquals:
        return "N";
    case GameReading::Reason::CannotBeAskedFor:
        return "C";
    }
    return "?";
}

Marks marksOf(const IniDocument &doc, const GameReading &reading)
{
    Marks marks;
    for (const IniNode *n = doc.first(); n; n = doc.next(n))
        marks.append(token(doc, reading, n));
    return marks;
}

// Each line's effective value and the number of the line it comes from.
Marks valuesOf(const IniDocument &doc, const GameReading &reading)
{
    // For [S], k=1, K=2 this gives -, 1:1, 1:1: the header has no line to read, and the second key
    // shows the line and value of the first. A line found without a value would show as ?.
    Marks values;
    for (const IniNode *n = doc.first(); n; n = doc.next(n)) {
        const IniNode *line = reading.readLine(n);
        values.append(line ? QByteArray::number(doc.position(line)) + ":" +
                                 reading.effectiveValue(n).value_or("?")
                           : QByteArray("-"));
    }
    return values;
}

// What a save writes.
QByteArray fileOf(const IniDocument &doc, const IniNode *replaced = nullptr,
                  const QByteArray &value = {})
{
    QByteArray out;
    for (const IniNode *n = doc.first(); n; n = doc.next(n)) {
        if (n == replaced)
            out += n->text().first(n->text().indexOf('=') + 1).toByteArray() + value;
        else
            out += n->text().toByteArray();
        out += "\r\n";
    }
    return out;
}

// A literal with NUL bytes in it.
template <qsizetype N> QByteArray withNuls(const char (&text)[N])
{
    // N counts the literal's closing NUL, which is left out. The length has to be given: without
    // it QByteArray would stop at the first NUL inside.
    return QByteArray(text, N - 1);
}

} // namespace

class TestGameReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksOfEachLine_data();
    void marksOfEachLine();
    void agreesWithTheProfileFunctions_data();
    void agreesWithTheProfileFunctions();
    void readLineOfSkippedKeys();
    void longNames();
    void marksFollowEdits();
};

void TestGameReading::marksOfEachLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Marks>("marks");

    // Names match without regard to case or to blanks around them. Each later copy names the first
    // line, 1, and not the copy just before it.
    QTest::newRow("duplicate keys")
        << QByteArray("[S]\nk=1\nK=2\n k =3\nother=4\n") << Marks{".", ".", "D1", "D1", "."};
    QTest::newRow("repeated section in other case")
        << QByteArray("[A]\nx=1\n[B]\ny=2\n[a]\nx=9\nz=3\n;c\n[ A ]\nw=5\n")
        << Marks{".", ".", ".", ".", "R0", "R0", "R0", "R0", "R0", "R0"};
    QTest::newRow("before the first section")
        << QByteArray("; top\nk=1\nfree text\n[S]\nk=2\n") << Marks{"B", "B", "B", ".", "."};
    QTest::newRow("lines without =")
        << QByteArray(
               "[S]\nnoequals\nk=v\n  spaced words  \n;comment\n//disabled\n   \n[T]\nonly\n")
        << Marks{".", "N", ".", "N", ".", ".", ".", ".", "N"};
    QTest::newRow("byte-order mark before the first header, skipped as Wine does")
        << QByteArray("\xEF\xBB\xBF[General]\nk=1\n[Display]\nd=2\n[General]\nk=3\nj=4\n")
        << Marks{".", ".", ".", ".", "R0", "R0", "R0"};
    QTest::newRow("byte-order mark on a line that is not the first")
        << QByteArray("[A]\n\xEF\xBB\xBF[B]\nk=1\n") << Marks{".", "N", "."};
    // The first nameless key cannot be asked for, but the second one is D6: being a repeat is the
    // reason given before having no name. Sections without a name follow the same order below.
    QTest::newRow("keys differing in case and blanks")
        << QByteArray("[S]\n  Key = 1 \nkey=2\nKEY\t=3\nv= \"quoted\" \nw='x'\n=e\n =f\n")
        << Marks{".", ".", "D1", "D1", ".", ".", "C", "D6"};
    QTest::newRow("indented header and one without ]")
        << QByteArray("[A]\nk=1\n  [B]\nk=2\n[A\nk=3\n") << Marks{".", ".", ".", ".", "N", "D3"};
    // [X=1 has no ] but has an =, so it is a plain key of [S] and is read, while [Broken without =
    // is marked N.
    QTest::newRow("a header without ] is a line of the section above")
        << QByteArray("[Good]\ng=1\n[Broken\nb=2\n[Next]\nn=3\n[S]\n[X=1\nk=2\n")
        << Marks{".", ".", "N", ".", ".", ".", ".", ".", "."};
    QTest::newRow("a line without = takes the key name")
        << QByteArray("[S]\nk\nk=2\nK  \nj=1\n[T]\nk=3\n")
        << Marks{".", "N", "D1", "N", ".", ".", "."};
    QTest::newRow("empty section names")
        << QByteArray("[]\ne=1\n[ ]\nf=1\n[S]\ns=1\n") << Marks{"C", "C", "R0", "R0", ".", "."};
    QTest::newRow("NUL ends a name") << withNuls("[S\0T]\na=x\0y\nb\0c=1\nb=2\n\0=3\n[S]\nz=1\n")
                                     << Marks{".", ".", ".", "D2", "C", "R0", "R0"};
    QTest::newRow("vertical tab, form feed and 0x1A are blanks, 0xA0 is not")
        << QByteArray("\v[S]\x1A\n\vk=1\n\fk=2\n\x1Ak=3\n\xA0k=4\n")
        << Marks{".", ".", "D1", "D1", "."};
    QTest::newRow("no section at all") << QByteArray("k=1\nk=2\n") << Marks{"B", "B"};
    QTest::newRow("indented header far down")
        << QByteArray("[A]\nk=1\n[B]\nk=2\n  [C]\nc=1\n[D]\nd=1\n[c]\nc=2\n")
        << Marks{".", ".", ".", ".", ".", ".", ".", ".", "R4", "R4"};
}

void TestGameReading::marksOfEachLine()
{
    QFETCH(QByteArray, content);
    QFETCH(Marks, marks);

    IniDocument doc;
    doc.setContent(content);
    const GameReading reading(doc);
    QCOMPARE(marksOf(doc, reading), marks);
    {
        // Lines asked about from the end first: headers far down are found all the same.
        const GameReading fromEnd(doc);
        Marks reversed;
        for (const IniNode *n = doc.last(); n; n = doc.previous(n))
            reversed.prepend(token(doc, fromEnd, n));
        QCOMPARE(reversed, marks);
    }
}

void TestGameReading::agreesWithTheProfileFunctions_data()
{
    QTest::addColumn<QString>("caseDir");
    const QDir cases(QStringLiteral(ZANTIX_FIXTURES_DIR "/gamereading/cases"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // An empty listing must not pass unnoticed. This row names a folder that is not there, so the
    // check of its meta.txt fails.
    if (names.isEmpty())
        QTest::newRow("no recorded cases found") << cases.absoluteFilePath(QStringLiteral("none"));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << cases.absoluteFilePath(name);
}

// What GetPrivateProfileStringA gave under Wine for every section and key a line of the file
// could name: the line GameReading finds gives that value, none gives the default; the key lines
// it marks read are exactly those the reads took a value from.
void TestGameReading::agreesWithTheProfileFunctions()
{
    QFETCH(QString, caseDir);
    const QDir dir(caseDir);
    const QByteArray meta = readAll(dir.filePath(QStringLiteral("meta.txt")));
    QVERIFY2(meta.startsWith("codepage="), qPrintable(caseDir));
    const QByteArray before = CodePage::activeName();
    // The text codepage= is 9 characters long and 4 digits are taken after it, so codepage=1250
    // selects windows-1250. This comes before input.ini is loaded.
    QVERIFY(CodePage::setActive("windows-" + meta.mid(9, 4)));
    // The active page outlives this test, and a failing check returns early, so a guard puts the
    // old one back on each way out.
    const auto restore = qScopeGuard([&] { CodePage::setActive(before); });

    IniDocument doc;
    QCOMPARE(IniFileIo::load(dir.filePath(QStringLiteral("input.ini")), doc, MessageTable()),
             QString());
    const GameReading reading(doc);
    const QList<ProfileCases::Expected> expected =
        ProfileCases::parseExpected(readAll(dir.filePath(QStringLiteral("expected.txt"))));
    QSet<const IniNode *> taken;
    // Commands and recorded results run in step: each command line that is not empty takes the
    // next result, which repeats the command as a check.
    int index = 0;
    for (const QByteArray &command :
         readAll(dir.filePath(QStringLiteral("commands.txt"))).split('\n')) {
        if (command.isEmpty())
            continue;
        QVERIFY(index < expected.size());
        const ProfileCases::Expected &e = expected.at(index++);
        QCOMPARE(e.command, command);
        ProfileCases::Scanner s(command);
        QVERIFY(s.take("read"));
        const std::optional<QByteArray> section = s.argument();
        const std::optional<QByteArray> key = s.argument();
        const std::optional<QByteArray> defaultValue = s.argument();
        const qsizetype size = s.number();
        QVERIFY(section && key && defaultValue && e.str && !s.failed());
        const QByteArray where = command.left(200);
        // A buffer of size bytes holds size - 1 characters and a NUL: with size 4 the value hello
        // comes back as hel. The default is cut in the same way.
        QCOMPARE(reading.valueFor(*section, *key).value_or(*defaultValue).left(size - 1), *e.str);
        if (const IniNode *line = reading.lineFor(*section, *key)) {
            taken.insert(line);
            // A comment gets no mark, though the reads find it.
            const QByteArrayView t = ProfileNames::trimmed(line->text());
            QVERIFY2(reading.isRead(line) || t.startsWith(';') || t.startsWith("//"),
                     where.constData());
        }
    }
    QCOMPARE(index, expected.size());
    // The other direction: a key line marked as read from which no recorded call took a value has
    // the wrong mark.
    for (const IniNode *n = doc.first(); n; n = doc.next(n)) {
        const bool keyLine = reading.readLine(n) != nullptr;
        if (keyLine && reading.isRead(n))
            QVERIFY2(taken.contains(n), n->text().toByteArray().left(200).constData());
    }
}

void TestGameReading::readLineOfSkippedKeys()
{
    IniDocument doc;
    // Lines: 0 the marked [General], 1 k=hidden, 2 only, 3 [General], 4 k=first, 5 k=second, 6
    // noeq, 7 [general], 8 k=again, 9 new, 10 [S], 11 j, 12 j=2, 13 q.
    doc.setContent(
        withNuls("\xEF\xBB\xBF[General]\nk=hidden\nonly=1\n[General]\nk=first\nk=second\n"
                 "noeq\n[general]\nk=again\nnew=1\n[S]\nj\nj=2\nq= \"x\0y\" \n"));
    const GameReading reading(doc);
    const auto line = [&](int position) {
        return doc.nodeAt(position);
    };
    // The header behind the byte-order mark is the first of its name under Wine.
    QVERIFY(reading.windowsMissesHeader(line(0)));
    QVERIFY(!reading.windowsMissesHeader(line(3)));
    QCOMPARE(reading.readLine(line(1)), line(1));
    QCOMPARE(reading.effectiveValue(line(1)), std::optional<QByteArray>("hidden"));
    QCOMPARE(reading.readLine(line(4)), line(1));
    QCOMPARE(reading.readLine(line(5)), line(1));
    QCOMPARE(reading.readLine(line(6)), nullptr);
    QCOMPARE(reading.readLine(line(8)), line(1));
    // A key only a repeated section has is read nowhere.
    QCOMPARE(reading.readLine(line(9)), nullptr);
    QCOMPARE(reading.effectiveValue(line(9)), std::nullopt);
    QCOMPARE(reading.readLine(line(0)), nullptr);
    // A line without "=" takes the name: the game gets its default, from no line.
    QCOMPARE(reading.mark(line(12)).reason, GameReading::Reason::KeySetEarlier);
    QCOMPARE(reading.mark(line(12)).other, line(11));
    QCOMPARE(reading.readLine(line(12)), nullptr);
    QCOMPARE(reading.effectiveValue(line(12)), std::nullopt);
    // A NUL ends the value before its closing quote.
    QCOMPARE(reading.effectiveValue(line(13)), std::optional<QByteArray>("\"x"));

    // What "go to the game's line" selects.
    QCOMPARE(reading.gameLine(line(1)), nullptr);
    QCOMPARE(reading.gameLine(line(4)), line(1));
    QCOMPARE(reading.gameLine(line(5)), line(1));
    // In a repeated section, a line without a key to look up leads to the header of the first
    // section of that name.
    QCOMPARE(reading.gameLine(line(6)), line(0));
    QCOMPARE(reading.gameLine(line(7)), line(0));
    // The first [General] has no key new, and the name j is held by a line without =, so there is
    // nowhere to go.
    QCOMPARE(reading.gameLine(line(9)), nullptr);
    QCOMPARE(reading.gameLine(line(12)), nullptr);

    QCOMPARE(reading.lineFor(" general ", "K"), line(1));
    QCOMPARE(reading.lineFor("S", "j"), nullptr);
    QCOMPARE(reading.lineFor("S", "q"), line(13));
}

void TestGameReading::longNames()
{
    // The ANSI functions find names up to 32,766 bytes.
    const QByteArray longest(32766, 'k');
    IniDocument doc;
    doc.setContent("[" + longest + "]\n" + longest + "=1\n" + longest + "k=2\n[" + longest +
                   "s]\nk=3\n");
    const GameReading reading(doc);
    QCOMPARE(reading.mark(doc.nodeAt(0)).reason, GameReading::Reason::Read);
    QCOMPARE(reading.mark(doc.nodeAt(1)).reason, GameReading::Reason::Read);
    QCOMPARE(reading.mark(doc.nodeAt(2)).reason, GameReading::Reason::CannotBeAskedFor);
    QCOMPARE(reading.readLine(doc.nodeAt(2)), nullptr);
    QCOMPARE(reading.mark(doc.nodeAt(3)).reason, GameReading::Reason::CannotBeAskedFor);
    QCOMPARE(reading.mark(doc.nodeAt(4)).reason, GameReading::Reason::CannotBeAskedFor);
    QCOMPARE(reading.effectiveValue(doc.nodeAt(4)), std::nullopt);
}

// Random edits of every kind; after each the marks are those of a fresh reading of the same
// lines, and every line whose mark changed lies in a range the reading reported.
void TestGameReading::marksFollowEdits()
{
    const QByteArrayList texts = {"[A]", "[a]",  "  [B]", "[C", "k=1", "K=2",
                                  "j=3", "noeq", ";c",    "=x", "[B]", "\xEF\xBB\xBF[A]"};
    // The fixed seed gives the same draws in each run, so a failing step can be met again.
    QRandomGenerator random(2026);
    IniDocument doc;
    doc.setContent("[A]\nk=1\nj=2\n[B]\nk=3\n  [C]\nc=1\n[a]\nk=4\n[D]\n[C\nd=1\n[c]\nc=2\n");
    GameReading reading(doc);
    const AskingMidEdit asking(doc, reading);
    // Asked about one line now and then, so edits meet lines it has not looked at yet.
    GameReading seldom(doc);
    QList<std::pair<int, int>> reported;
    // The reading calls this with the first and last line of a range whose marks may have changed.
    // Positions are noted at the time of the call and matched below against those after the edit.
    reading.marksChanged = [&](const IniNode *first, const IniNode *last) {
        QVERIFY(doc.position(first) <= doc.position(last));
        reported.append({doc.position(first), doc.position(last)});
    };
    const auto nodeAt = [&](int bound) {
        return doc.nodeAt(random.bounded(bound));
    };

    for (int step = 0; step < 600; ++step) {
        // By the other line itself: a line added above moves its number, not the mark.
        QHash<const IniNode *, std::pair<GameReading::Reason, const IniNode *>> before;
        for (const IniNode *n = doc.first(); n; n = doc.next(n))
            before.insert(n, {reading.mark(n).reason, reading.mark(n).other});
        reported.clear();

        const QByteArray text = texts.at(random.bounded(int(texts.size())));
        const int count = doc.count();
        QByteArray what;
        // An empty tree has no line to draw, so the step can only add one, at the top level.
        switch (count == 0 ? 0 : random.bounded(5)) {
        case 0:
            what = "add " + text;
            if (count == 0)
                doc.append(nullptr, IniLine(text));
            else
                TreeEdits::addLine(doc, nodeAt(count), text);
            break;
        case 1:
            what = "sub " + text;
            TreeEdits::addSubLine(doc, nodeAt(count), text);
            break;
        case 2:
            what = "delete";
            if (count > 3)
                TreeEdits::deleteLine(doc, nodeAt(count));
            break;
        case 3:
            what = "move";
            TreeEdits::insertBefore(doc, nodeAt(count), nodeAt(count));
            break;
        default:
            what = "text " + text;
            doc.setText(nodeAt(count), text);
            break;
        }

        // What a save would write, read from scratch, is the standard: the reading that has
        // followed all edits so far must give the same marks and values.
        IniDocument fresh;
        fresh.setContent(fileOf(doc));
        const GameReading freshReading(fresh);
        QCOMPARE(marksOf(doc, reading), marksOf(fresh, freshReading));
        QCOMPARE(valuesOf(doc, reading), valuesOf(fresh, freshReading));
        if (doc.count() > 0 && random.bounded(4) == 0) {
            const int at = random.bounded(doc.count());
            QCOMPARE(token(doc, seldom, doc.nodeAt(at)), marksOf(fresh, freshReading).at(at));
        }
        for (const IniNode *n = doc.first(); n; n = doc.next(n)) {
            const auto it = before.constFind(n);
            const GameReading::Mark now = reading.mark(n);
            // A line added in this step has no earlier mark to compare. A different other line
            // counts as a change even when the reason stays the same.
            if (it == before.cend() || *it == std::pair(now.reason, now.other))
                continue;
            const int at = doc.position(n);
            const bool told = std::any_of(reported.cbegin(), reported.cend(), [&](const auto &r) {
                return r.first <= at && at <= r.second;
            });
            QVERIFY2(told, (what + " at step " + QByteArray::number(step) + ", line " +
                            QByteArray::number(at))
                               .constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestGameReading)
#include "tst_gamereading.moc"
