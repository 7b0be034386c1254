// One GameReading kept through random edits of a tree (set text, add, add under, delete, move,
// undo, redo), asked about every line while a line is being removed or moved as the views do
// then: after every step each line's answers are those of a GameReading made afresh on the same
// tree, and every line whose mark changed lies in a range the kept reading reported.
//
// The input is a file, the separator line, then the steps: a byte for the kind of step, a byte
// for the line, a byte for the text (from a list, or that many of the bytes that follow).
#include "../support/AskingMidEdit.h"
#include "FuzzSupport.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/TreeEdits.h"
#include "document/TreeHistory.h"

#include <QCoreApplication>
#include <QHash>
#include <optional>

namespace {

// Drives one document through up to 48 scripted steps and compares three readings of it. Each step
// notes the marks, makes at most one edit, undo or redo, then puts the same questions about every
// line to a fresh reading, the kept one and the seldom asked one. The answers hold node pointers,
// so readings can be compared only on the same document. A last pass looks for each changed mark
// of the kept reading in the ranges its callback collected during the step. The first mismatch
// aborts with the tree and the line in question printed.
const QByteArrayList kTexts = {"[A]",
                               "[a]",
                               "  [B]",
                               "[C",
                               "k=1",
                               "K=2",
                               "k",
                               "=x",
                               ";c",
                               "[]",
                               "[ A ]",
                               "\t[B] x",
                               "j= 3 ",
                               "\v[A]",
                               "\x1A[C]",
                               QByteArray("[B\0]", 4),
                               QByteArray("k\0=9", 4),
                               "#k=1",
                               "\xEF\xBB\xBF[A]",
                               "\xA0k=1"};

class Script
{
public:
    explicit Script(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // Past the end every byte reads as 0, so a step cut short still runs; its text is then the
    // first of the list.
    uchar next() { return atEnd() ? 0 : uchar(m_bytes[m_pos++]); }
    QByteArray text()
    {
        // Choices below 0xC0 wrap around the 20 texts: 45 gives index 5, which is K=2.
        const uchar choice = next();
        if (choice < 0xC0)
            return kTexts.at(choice % kTexts.size());
        QByteArray own;
        // 0xC3 asks for three raw bytes and 0xC0 for an empty text; input that runs out gives a
        // shorter text.
        for (int n = choice - 0xC0; n > 0 && !atEnd(); --n)
            own += char(next());
        return own;
    }

private:
    // Only a view: the bytes must outlive the script, as the list of parts does in the target
    // below.
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

struct Answers
{
    GameReading::Reason reason;
    const IniNode *other;
    const IniNode *readLine;
    const IniNode *gameLine;
    // Having no value and having an empty one are different answers, and the comparison keeps them
    // apart.
    std::optional<QByteArray> value;
    bool windowsMisses;
    bool operator==(const Answers &) const = default;
};

Answers answersOf(const GameReading &reading, const IniNode *node)
{
    const GameReading::Mark mark = reading.mark(node);
    return {mark.reason,
            mark.other,
            reading.readLine(node),
            reading.gameLine(node),
            reading.effectiveValue(node),
            reading.windowsMissesHeader(node)};
}

QByteArray shown(const IniDocument &document, const Answers &a)
{
    const auto at = [&](const IniNode *n) {
        return n ? QByteArray::number(document.position(n)) : QByteArray("-");
    };
    return "reason " + QByteArray::number(int(a.reason)) + " other " + at(a.other) + " read " +
           at(a.readLine) + " game " + at(a.gameLine) + " value " + a.value.value_or("-") +
           (a.windowsMisses ? " windows misses it" : "") + '\n';
}

QByteArray describe(const IniDocument &document, const IniNode *node)
{
    QByteArray out;
    for (const IniNode *n = document.first(); n; n = document.next(n)) {
        out += n == node ? "> " : "  ";
        out += QByteArray(n->depth() * 2, ' ') + n->text().toByteArray() + '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // QCoreApplication holds on to argc and argv for its whole life, so they are static like the
    // application, which is made once for all inputs.
    static int argc = 1;
    static char name[] = "fuzz_gamereading";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QList<QByteArray> parts = Fuzz::split(data, size, 2);
    IniDocument document;
    document.setContent(parts.at(0));
    GameReading kept(document);
    // Asked about one line a step: edits meet lines it has not looked at yet.
    GameReading seldom(document);
    const AskingMidEdit asking(document, kept);
    TreeHistory history(document);
    QList<std::pair<const IniNode *, const IniNode *>> reported;
    kept.marksChanged = [&](const IniNode *first, const IniNode *last) {
        reported.append(std::pair(first, last));
    };

    Script script(parts.at(1));
    for (int step = 0; step < 48 && !script.atEnd(); ++step) {
        // Keyed by node and not by position, since positions shift when lines are added, removed
        // or moved.
        QHash<const IniNode *, std::pair<GameReading::Reason, const IniNode *>> before;
        for (const IniNode *n = document.first(); n; n = document.next(n))
            before.insert(n, {kept.mark(n).reason, kept.mark(n).other});
        // Cleared after the marks are noted, so a range reported before this point cannot excuse a
        // change made by this step.
        reported.clear();

        const uchar kind = script.next();
        const int count = document.count();
        // An empty tree takes no byte for the line. With five lines, byte 7 picks position 2.
        IniNode *node = count ? document.nodeAt(script.next() % count) : nullptr;
        const QByteArray text = script.text();
        {
            // Lives only in this block, so the step has ended before undo or redo is called below.
            TreeHistory::Step edit(history, 1);
            switch (kind % 8) {
            case 0:
                if (node)
                    document.setText(node, text);
                break;
            case 1:
                if (node)
                    TreeEdits::addLine(document, node, text);
                else
                    document.append(nullptr, IniLine(text));
                break;
            case 2:
                if (node)
                    TreeEdits::addSubLine(document, node, text);
                break;
            case 3:
                TreeEdits::deleteLine(document, node);
                break;
            case 4:
                // The first byte of the text chooses the target: [A] starts with 91, which among
                // four lines is position 3. Without the cast to uchar, bytes from 0x80 up could
                // give a negative remainder.
                if (count)
                    TreeEdits::insertBefore(
                        document, node,
                        document.nodeAt(uchar(text.isEmpty() ? 0 : text[0]) % count));
                break;
            case 5:
                // The new place is among the top-level lines; a tree that holds a line has at
                // least one of them, so the divisor is not zero.
                if (node && count)
                    document.move(node, nullptr,
                                  uchar(text.isEmpty() ? 0 : text[0]) %
                                      document.childCount(nullptr));
                break;
            default:
                break;
            }
        }
        if (kind % 8 == 6 && history.stack().canUndo())
            history.stack().undo();
        if (kind % 8 == 7 && history.stack().canRedo())
            history.stack().redo();

        // The first question this reading gets after the edit is about a line the script picks, so
        // it has to catch up from there and not from the first line.
        if (document.count() > 0)
            seldom.mark(document.nodeAt(script.next() % document.count()));
        const GameReading fresh(document);
        // The fresh one is asked from the end, the kept ones from the start.
        QList<Answers> expected;
        // Prepending while walking backwards leaves the answers in document order, so index i
        // below is the line at position i.
        for (const IniNode *n = document.last(); n; n = document.previous(n))
            expected.prepend(answersOf(fresh, n));
        qsizetype i = 0;
        for (const IniNode *n = document.first(); n; n = document.next(n), ++i) {
            const Answers keptAnswers = answersOf(kept, n);
            Fuzz::check(keptAnswers == expected.at(i), "kept reading differs from a fresh one",
                        describe(document, n) + shown(document, keptAnswers) +
                            shown(document, expected.at(i)));
            const Answers seldomAnswers = answersOf(seldom, n);
            Fuzz::check(seldomAnswers == expected.at(i),
                        "seldom asked reading differs from a fresh one",
                        describe(document, n) + shown(document, seldomAnswers) +
                            shown(document, expected.at(i)));
        }
        for (const IniNode *n = document.first(); n; n = document.next(n)) {
            const auto it = before.constFind(n);
            const GameReading::Mark now = kept.mark(n);
            // Lines that were not in the tree before the step have no earlier mark to compare.
            if (it == before.cend() || *it == std::pair(now.reason, now.other))
                continue;
            const int at = document.position(n);
            const bool told = std::any_of(reported.cbegin(), reported.cend(), [&](const auto &r) {
                // A range may end at a node that has since left the tree, so both ends are looked
                // for before their positions are asked. Positions are those after the step: a
                // range from 2 to 5 covers a line now at 4.
                return document.contains(r.first) && document.contains(r.second) &&
                       document.position(r.first) <= at && at <= document.position(r.second);
            });
            Fuzz::check(told, "a changed mark was not reported", describe(document, n));
        }
    }
    return 0;
}
