#pragma once

#include <QString>
#include <functional>

class GameReading;
class IniDocument;
class IniNode;
class MessageTable;

// The texts that tell the user what the game makes of a line. Line numbers are the positions
// the status bar shows.
namespace GameReadingText {

// The number a text gives a line: the status bar's position, or a line of the file.
using LineNumber = std::function<int(const IniNode *)>;

// Why the game skips the line; empty when it reads it.
QString reason(const GameReading &reading, const IniDocument &document, const IniNode *node,
               const MessageTable &messages);
QString reason(const GameReading &reading, const LineNumber &number, const IniNode *node,
               const MessageTable &messages);
// For the key editor: the reason, the line the game reads instead (or that it reads the key
// nowhere), and the value the game gets where it is not this line's own; one per line.
QString note(const GameReading &reading, const IniDocument &document, const IniNode *node,
             const MessageTable &messages);
QString note(const GameReading &reading, const LineNumber &number, const IniNode *node,
             const MessageTable &messages);

} // namespace GameReadingText
