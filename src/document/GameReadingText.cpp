/*
 * Turns what GameReading finds out about a line into text for the user. The overloads that take a
 * document wrap its position() as the numbering and hand over to those that take a LineNumber.
 * note() begins with the text of reason() and, for a skipped line, adds what the game reads
 * instead.
 */
#include "document/GameReadingText.h"

#include "common/MessageTable.h"
#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniTreeModel.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

namespace GameReadingText {

namespace {

// The returned function refers to the document, so it must not outlive it; here it is used up
// within one call.
LineNumber positions(const IniDocument &document)
{
    return [&document](const IniNode *line) {
        return document.position(line);
    };
}

QString numberAndText(const LineNumber &number, const IniNode *line)
{
    return QString::number(number(line)) + QStringLiteral(": ") +
           IniTreeModel::shownText(line->text());
}

} // namespace

QString reason(const GameReading &reading, const IniDocument &document, const IniNode *node,
               const MessageTable &messages)
{
    return reason(reading, positions(document), node, messages);
}

QString reason(const GameReading &reading, const LineNumber &number, const IniNode *node,
               const MessageTable &messages)
{
    const GameReading::Mark mark = reading.mark(node);
    switch (mark.reason) {
    case GameReading::Reason::Read:
        // A line that is read can still get a text: a header behind a byte-order mark, which Wine
        // sees and Windows does not.
        return reading.windowsMissesHeader(node) ? messages.text(MessageTable::WindowsMissesHeader)
                                                 : QString();
    case GameReading::Reason::KeySetEarlier:
        return messages.text(MessageTable::GameSkipsKeySetEarlier) +
               QString::number(number(mark.other));
    case GameReading::Reason::RepeatedSection:
        return messages.text(MessageTable::GameSkipsRepeatedSection) +
               numberAndText(number, mark.other);
    case GameReading::Reason::BeforeFirstSection:
        return messages.text(MessageTable::GameSkipsBeforeFirstSection);
    case GameReading::Reason::NoEquals:
        return messages.text(MessageTable::GameSkipsNoEquals);
    case GameReading::Reason::CannotBeAskedFor:
        return messages.text(MessageTable::GameCannotAskFor);
    }
    return {};
}

QString note(const GameReading &reading, const IniDocument &document, const IniNode *node,
             const MessageTable &messages)
{
    return note(reading, positions(document), node, messages);
}

QString note(const GameReading &reading, const LineNumber &number, const IniNode *node,
             const MessageTable &messages)
{
    QStringList lines;
    if (const QString why = reason(reading, number, node, messages); !why.isEmpty())
        lines.append(why);
    // gameLine() gives nothing for a line that is read, so without this return such a key would be
    // reported as read nowhere.
    if (reading.isRead(node))
        return lines.join(u'\n');
    const bool isKey = node->text().contains('=');
    if (const IniNode *instead = reading.gameLine(node))
        lines.append(messages.text(MessageTable::GameReadsLine) + numberAndText(number, instead));
    else if (isKey)
        lines.append(messages.text(MessageTable::GameReadsNoLine));
    if (const std::optional<QByteArray> value = reading.effectiveValue(node); value && isKey) {
        // If "a=1" is skipped because of an earlier "a=2", own is "1" and the value "2", so the
        // value is shown; after an earlier "a=1" both are equal and it is left out.
        const QByteArrayView own = ProfileNames::keyValue(ProfileNames::trimmed(node->text()));
        if (own != *value)
            lines.append(messages.text(MessageTable::GameGetsValue) + CodePage::decode(*value));
    }
    return lines.join(u'\n');
}

} // namespace GameReadingText
