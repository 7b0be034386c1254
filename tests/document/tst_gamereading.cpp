#include "../support/TestFiles.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/TreeEdits.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileNames.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using Marks = QByteArrayList;

namespace {

// "." read; "D3" a key line 3 already sets; "R0" a section first seen at line 0; "B" before the
// first section; "N" no "="; "H" a hidden header. Lines count from 0 in tree order.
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
    case GameReading::Reason::HiddenHeader:
        return "H";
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

// The section ProfileFile looks a line up in: the nearest line above that starts one, or the
// header a first line hides behind leading bytes.
std::optional<QByteArray> sectionAbove(const IniDocument &doc, const IniNode *node)
{
    for (const IniNode *n = doc.previous(node); n; n = doc.previous(n)) {
        const QByteArrayView t = ProfileNames::trimmed(n->text());
        if (ProfileNames::isSectionHeader(t))
            return ProfileNames::sectionName(t).toByteArray();
        if (n == doc.first() && t.indexOf('[') > 0)
            return ProfileNames::sectionName(t.sliced(t.indexOf('['))).toByteArray();
    }
    return std::nullopt;
}

std::optional<QByteArray> keyName(const IniNode *node)
{
    const QByteArrayView t = ProfileNames::trimmed(node->text());
    if (!t.contains('=') || t.startsWith(';') || t.startsWith("//"))
        return std::nullopt;
    return ProfileNames::trimmed(t.first(t.indexOf('='))).toByteArray();
}

} // namespace

class TestGameReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithProfileFile_data();
    void agreesWithProfileFile();
    void readLineOfSkippedKeys();
    void marksFollowEdits();
};

void TestGameReading::agreesWithProfileFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Marks>("marks");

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
    QTest::newRow("byte-order mark hides the first header")
        << QByteArray("\xEF\xBB\xBF[General]\nk=1\n[Display]\nd=2\n[General]\nk=3\nj=4\n")
        << Marks{"H", "B", ".", ".", ".", ".", "."};
    QTest::newRow("keys differing in case and blanks")
        << QByteArray("[S]\n  Key = 1 \nkey=2\nKEY\t=3\nv= \"quoted\" \nw='x'\n=e\n =f\n")
        << Marks{".", ".", "D1", "D1", ".", ".", ".", "D6"};
    QTest::newRow("indented header and one without ]")
        << QByteArray("[A]\nk=1\n  [B]\nk=2\n[A\nk=3\n") << Marks{".", ".", ".", ".", "R0", "R0"};
    QTest::newRow("no section at all") << QByteArray("k=1\nk=2\n") << Marks{"B", "B"};
    QTest::newRow("indented header far down")
        << QByteArray("[A]\nk=1\n[B]\nk=2\n  [C]\nc=1\n[D]\nd=1\n[c]\nc=2\n")
        << Marks{".", ".", ".", ".", ".", ".", ".", ".", "R4", "R4"};
}

void TestGameReading::agreesWithProfileFile()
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

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.ini"));
    QVERIFY(writeAll(path, fileOf(doc)));
    const ProfileFile profile(path);
    for (const IniNode *n = doc.first(); n; n = doc.next(n)) {
        const std::optional<QByteArray> key = keyName(n);
        const std::optional<QByteArray> section = sectionAbove(doc, n);
        if (!key || !section)
            continue;
        const QByteArray line = n->text().toByteArray();
        const std::optional<QByteArray> effective = reading.effectiveValue(n);
        QVERIFY2(effective.has_value() == profile.hasKey(*section, *key), line.constData());
        if (effective)
            QVERIFY2(*effective == profile.value(*section, *key), line.constData());

        // The game reads the line exactly when a new value on it is what the game then gets.
        QVERIFY(writeAll(path, fileOf(doc, n, "probe")));
        const bool read = ProfileFile(path).value(*section, *key) == "probe";
        QVERIFY2(read == reading.isRead(n), line.constData());
        QVERIFY2(read == (reading.readLine(n) == n), line.constData());
        QVERIFY(writeAll(path, fileOf(doc)));
    }
}

void TestGameReading::readLineOfSkippedKeys()
{
    IniDocument doc;
    doc.setContent("\xEF\xBB\xBF[General]\nk=hidden\nonly=1\n[General]\nk=first\nk=second\nnoeq\n"
                   "[general]\nk=again\nnew=1\n");
    const GameReading reading(doc);
    const auto line = [&](int position) {
        return doc.nodeAt(position);
    };
    // Under the hidden header: the game takes the key of the section of that name, if any.
    QCOMPARE(reading.readLine(line(1)), line(4));
    QCOMPARE(reading.effectiveValue(line(1)), std::optional<QByteArray>("first"));
    QCOMPARE(reading.readLine(line(2)), nullptr);
    QCOMPARE(reading.readLine(line(5)), line(4));
    QCOMPARE(reading.readLine(line(6)), nullptr);
    QCOMPARE(reading.readLine(line(8)), line(4));
    // A key only a repeated section has is read nowhere.
    QCOMPARE(reading.readLine(line(9)), nullptr);
    QCOMPARE(reading.effectiveValue(line(9)), std::nullopt);
    QCOMPARE(reading.readLine(line(0)), nullptr);

    // What "go to the game's line" selects.
    QCOMPARE(reading.gameLine(line(1)), line(4));
    QCOMPARE(reading.gameLine(line(4)), nullptr);
    QCOMPARE(reading.gameLine(line(5)), line(4));
    QCOMPARE(reading.gameLine(line(6)), nullptr);
    QCOMPARE(reading.gameLine(line(7)), line(3));
    QCOMPARE(reading.gameLine(line(9)), nullptr);
}

// Random edits of every kind; after each the marks are those of a fresh reading of the same
// lines, and every line whose mark changed lies in a range the reading reported.
void TestGameReading::marksFollowEdits()
{
    const QByteArrayList texts = {"[A]", "[a]",  "  [B]", "[C", "k=1", "K=2",
                                  "j=3", "noeq", ";c",    "=x", "[B]", "\xEF\xBB\xBF[A]"};
    QRandomGenerator random(2026);
    IniDocument doc;
    doc.setContent("[A]\nk=1\nj=2\n[B]\nk=3\n  [C]\nc=1\n[a]\nk=4\n[D]\n[C\nd=1\n[c]\nc=2\n");
    GameReading reading(doc);
    // Asked about one line now and then, so edits meet lines it has not looked at yet.
    GameReading seldom(doc);
    QList<std::pair<int, int>> reported;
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
