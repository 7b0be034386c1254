/*
 * Turns a command line into output bytes, error text and an exit code, which gather in one
 * CommandLine::Result until main() writes them to the real streams. Runner::run() sorts the
 * arguments into one command, its positional arguments and the JSON flag, then calls the handler,
 * which returns the exit code. The handlers for --get and --lint ask the GameReading of a loaded
 * FileLines what the game sees, and --diff compares two ProfileView objects. Those for --set and
 * --del join the untouched parts of the old bytes around the change and pass the new buffer to
 * write().
 */
#include "cli/CommandLine.h"

#include "Version.h"
#include "cli/CommandLineTexts.h"
#include "cli/FileLines.h"
#include "common/GameEntry.h"
#include "common/MessageTable.h"
#include "compare/IniComparison.h"
#include "compare/ProfileView.h"
#include "document/ConfigSave.h"
#include "document/GameReading.h"
#include "document/GameReadingText.h"
#include "document/IniNode.h"
#include "languages/LanguageFile.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Both isCommand() and run() recognise commands through this list, so they agree on what counts as
// one. A name added here also needs a branch in run(): without it the name is accepted and the
// program exits 0 having done nothing.
constexpr std::array kCommands = {u"--get",  u"--set",  u"--del",    u"--diff",
                                  u"--lint", u"--help", u"--version"};

bool isCommandName(const QString &argument)
{
    return std::find(kCommands.begin(), kCommands.end(), argument) != kCommands.end();
}

// Exit codes: done / the answer is no or the change was refused / error.
enum Exit
{
    Done = 0,
    // Covers a missing key or section, files that differ, skipped lines found by --lint, and a
    // refused or failed change.
    No = 1,
    Error = 2
};

// Good for one run() only, since the JSON flag and the result build up in members and are not
// reset. The texts and messages are held by reference and must outlive it.
class Runner
{
public:
    Runner(const CommandLineTexts &texts, const MessageTable &messages, const QString &backupRoot)
        : m_texts(texts), m_messages(messages), m_backupRoot(backupRoot)
    {}

    CommandLine::Result run(const QStringList &arguments);

private:
    using Texts = CommandLineTexts;

    // Returns the code it was given, so a handler can report and leave in one statement: return
    // fail(No, why).
    int fail(int code, const QString &message)
    {
        m_result.err += message.toUtf8() + '\n';
        return code;
    }
    // Puts two lines on stderr, the complaint and the pointer to --help, and gives exit code 2.
    int badArguments(const QString &message)
    {
        return fail(Error, message + u'\n' + m_texts.text(Texts::TryHelp));
    }
    void print(const QString &line) { m_result.out += line.toUtf8() + '\n'; }
    void printJson(const QJsonObject &object)
    {
        m_result.out += QJsonDocument(object).toJson(QJsonDocument::Indented);
    }

    // Loads a file that must exist; false with the error given when it cannot be read.
    bool loadFile(const QString &path, FileLines &file);
    // Loads the file args names first and encodes the section it names next, trimmed as the game
    // trims names; Done, or the exit code when the names cannot go into the file.
    int loadSection(const QStringList &args, FileLines &file, QByteArray &section);
    // Empty when the texts can go into the file, else why not.
    QString unencodable(const FileLines &file, const QStringList &texts) const;
    QString badName(QByteArrayView section, QByteArrayView key, QByteArrayView value) const;

    int get(const QStringList &args);
    int set(const QStringList &args);
    int del(const QStringList &args);
    int diff(const QStringList &args);
    int lint(const QStringList &args);
    int write(FileLines &file, const QString &path, const QByteArray &bytes);

    const CommandLineTexts &m_texts;
    const MessageTable &m_messages;
    QString m_backupRoot;
    bool m_json = false;
    CommandLine::Result m_result;
};

// The game gets its values in the code page, whatever the file holds.
QString decoded(QByteArrayView bytes)
{
    return CodePage::decode(bytes);
}

// A symbolic link whose target is gone does not count as existing, so it is let through by the
// link test and load() has the say on it.
bool Runner::loadFile(const QString &path, FileLines &file)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        fail(Error, m_texts.text(Texts::NoSuchFile, {QDir::toNativeSeparators(path)}));
        return false;
    }
    if (const QString error = file.load(path); !error.isEmpty()) {
        fail(Error, error);
        return false;
    }
    return true;
}

// The load comes first because encode() is asked of the loaded file. An unreadable file gives exit
// code 2, a character the code page lacks gives 1.
int Runner::loadSection(const QStringList &args, FileLines &file, QByteArray &section)
{
    if (!loadFile(args.at(0), file))
        return Error;
    // Everything after the path is checked in one go, so for --set the section, key and value are
    // all covered before a byte of the file is touched.
    if (const QString why = unencodable(file, args.mid(1)); !why.isEmpty())
        return fail(No, why);
    // The copy made by toByteArray() keeps the section independent of the temporary that encode()
    // returns.
    section = ProfileNames::trimmed(file.encode(args.at(1))).toByteArray();
    return Done;
}

QString Runner::unencodable(const FileLines &file, const QStringList &texts) const
{
    // The game gets even a UTF-8 file's text in the code page.
    Q_UNUSED(file);
    const QString missing = CodePage::unencodable(texts.join(QString()));
    return missing.isEmpty() ? QString()
                             : m_messages.text(MessageTable::UnencodableCharacters) + missing;
}

// Options and arguments may come in any order until a bare "--", after which everything is
// positional. So --set f.ini S K -- --5 stores "--5", which without the "--" would be refused as
// an unknown option. A value such as "-5" has a single dash and needs no such help.
CommandLine::Result Runner::run(const QStringList &arguments)
{
    QString command;
    QStringList args;
    bool optionsEnded = false;
    int code = Done;
    // Starts at 1 because the program's name comes first.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == u"--json") {
            m_json = true;
        } else if (!optionsEnded && isCommandName(argument)) {
            if (!command.isEmpty()) {
                code = badArguments(m_texts.text(Texts::OneCommand, {command, argument}));
                break;
            }
            command = argument;
        } else if (!optionsEnded && argument.startsWith(u"--")) {
            code = badArguments(m_texts.text(Texts::UnknownOption, {argument}));
            break;
        } else {
            args.append(argument);
        }
    }
    // The breaks above leave only the loop, so a parsing error has to be caught here before a
    // command can run.
    if (code != Done) {
        m_result.exitCode = code;
        return m_result;
    }
    // The limits count the file path too: 2 to 3 for --get means FILE SECTION with an optional
    // KEY.
    const auto counted = [&](qsizetype low, qsizetype high) {
        return args.size() >= low && args.size() <= high;
    };
    if (command.isEmpty()) {
        code = badArguments(m_texts.text(Texts::NoCommand));
    } else if (m_json && command != u"--get" && command != u"--diff" && command != u"--lint") {
        // Tested before the commands themselves, so --json with --set is refused before the file
        // is opened.
        code = badArguments(m_texts.text(Texts::JsonNotHere));
    } else if (command == u"--help" || command == u"--version") {
        if (!args.isEmpty())
            code = badArguments(m_texts.text(Texts::WrongArguments, {command}));
        else if (command == u"--help")
            m_result.out += m_texts.text(Texts::Usage).toUtf8();
        else
            print(u"zantix_ini "_s + QStringLiteral(ZANTIX_VERSION_TEXT));
    } else if (command == u"--get") {
        code = counted(2, 3) ? get(args)
                             : badArguments(m_texts.text(Texts::WrongArguments, {command}));
    } else if (command == u"--set") {
        code = counted(4, 4) ? set(args)
                             : badArguments(m_texts.text(Texts::WrongArguments, {command}));
    } else if (command == u"--del") {
        code = counted(2, 3) ? del(args)
                             : badArguments(m_texts.text(Texts::WrongArguments, {command}));
    } else if (command == u"--diff") {
        code = counted(2, 2) ? diff(args)
                             : badArguments(m_texts.text(Texts::WrongArguments, {command}));
    } else if (command == u"--lint") {
        code = counted(1, 1) ? lint(args)
                             : badArguments(m_texts.text(Texts::WrongArguments, {command}));
    }
    m_result.exitCode = code;
    return m_result;
}

// With three arguments it answers for one key, with two it lists the section. The answer uses the
// section as typed, while lookups use the encoded and trimmed name.
int Runner::get(const QStringList &args)
{
    const QString &section = args.at(1);
    FileLines file(m_messages);
    QByteArray name;
    if (const int code = loadSection(args, file, name); code != Done)
        return code;
    const GameReading &reading = file.reading();

    if (args.size() == 3) {
        // The lines before the first section are never asked for.
        const std::optional<QByteArray> value =
            ProfileNames::trimmed(name).isEmpty() ? std::nullopt
                                                  : reading.valueFor(name, file.encode(args.at(2)));
        if (m_json) {
            // A missing key still yields a JSON document, with null as its value, besides the
            // message on stderr and exit code 1. Null sets it apart from a key that is there but
            // empty, which gives "".
            printJson({{u"file"_s, args.at(0)},
                       {u"section"_s, section},
                       {u"key"_s, args.at(2)},
                       {u"value"_s, value ? QJsonValue(decoded(*value)) : QJsonValue()}});
        } else if (value) {
            print(decoded(*value));
        }
        if (!value)
            return fail(No, m_texts.text(Texts::NoKey, {section, args.at(2)}));
        return Done;
    }

    const QList<const FileLines::Line *> lines = file.sectionLines(name, false);
    // A section with a header but no keys exists, so it lists nothing and exits 0. The lines
    // before the first header have no header to look for, so there the presence of lines decides.
    const bool exists =
        ProfileNames::trimmed(name).isEmpty() ? !lines.isEmpty() : !file.headers(name).isEmpty();
    QJsonArray keys;
    for (const FileLines::Line *line : lines) {
        // Leaves only the key lines the game takes into account, and makes it sound to dereference
        // keyOf() below.
        if (!file.isKeyLine(*line) || !reading.isRead(line->node))
            continue;
        // The name is decoded as the file's own text, the value as the game receives it, so the
        // two go through different decoders.
        const QString key = file.decode(*file.keyOf(*line));
        const QString value = decoded(reading.effectiveValue(line->node).value_or(QByteArray()));
        if (m_json)
            keys.append(
                QJsonObject{{u"key"_s, key}, {u"value"_s, value}, {u"line"_s, line->number}});
        else
            print(key + u'=' + value);
    }
    if (m_json)
        printJson({{u"file"_s, args.at(0)},
                   {u"section"_s, section},
                   {u"exists"_s, exists},
                   {u"keys"_s, keys}});
    return exists ? Done : fail(No, m_texts.text(Texts::NoSection, {section}));
}

// Checks names and value after encoding, and the names after trimming, so a key of blanks only
// counts as empty. The value is held only to the line break and NUL rules: "a=b]" is a fine value
// but not a fine key, as it holds "=".
QString Runner::badName(QByteArrayView section, QByteArrayView key, QByteArrayView value) const
{
    // The reads end a name or value at a line break, and hand them on as C strings.
    for (const QByteArrayView text : {section, key, value}) {
        if (text.contains('\n') || text.contains('\r'))
            return m_messages.text(MessageTable::LineBreakInEntry);
        if (text.contains('\0'))
            return m_texts.text(Texts::NulInEntry);
    }
    // A header ends at its "]", so a name holding one would be read back shorter than it was
    // written.
    if (section.contains(']') || section.startsWith('['))
        return m_texts.text(Texts::BracketInSection);
    if (key.isEmpty())
        return m_texts.text(Texts::EmptyKey);
    if (key.contains('='))
        return m_messages.text(MessageTable::EqualsInKeyName);
    if (key.startsWith('['))
        return m_messages.text(MessageTable::KeyStartsSection);
    if (key.startsWith(';') || key.startsWith("//"))
        return m_messages.text(MessageTable::KeyStartsComment);
    // An empty section stands for the lines before the first header, which are never asked for by
    // name, so the length rule does not apply to it.
    if (!ProfileNames::canBeAskedFor(key) ||
        (!section.isEmpty() && !ProfileNames::canBeAskedFor(section)))
        return m_texts.text(Texts::NameTooLong);
    return {};
}

// Builds the whole new file in memory, then hands it to write(). There are three cases: the key
// has a line and its value is replaced, the section is there and gains a line, or the section is
// added at the end.
int Runner::set(const QStringList &args)
{
    const QString &path = args.at(0);
    FileLines file(m_messages);
    QByteArray section;
    if (const int code = loadSection(args, file, section); code != Done)
        return code;
    // Trimmed as the game trims names.
    const QByteArray key = ProfileNames::trimmed(file.encode(args.at(2))).toByteArray();
    const QByteArray value = file.encode(args.at(3));
    if (const QString why = badName(section, key, value); !why.isEmpty())
        return fail(No, why);
    // The line offsets used below index into this buffer, and the line pointers belong to file, so
    // neither may change before the new bytes are put together.
    const QByteArray &bytes = file.bytes();
    const QByteArray lineBreak = file.lineBreak();

    // The first line of the key's name in the first copy is the one the game looks at, with an
    // "=" or without.
    const FileLines::Line *target = nullptr;
    const FileLines::Line *lastKey = nullptr;
    for (const FileLines::Line *line : file.sectionLines(section, false)) {
        const std::optional<QByteArray> own = file.keyOf(*line);
        if (!target && own && FileLines::sameName(*own, key))
            target = line;
        // Remembers the last key line, so that a new key goes right after it and any comments or
        // blank lines below stay below.
        if (file.isKeyLine(*line))
            lastKey = line;
    }
    QByteArray out;
    if (target) {
        const QByteArrayView line =
            QByteArrayView(bytes).sliced(target->start, target->contentEnd - target->start);
        const qsizetype equals = line.indexOf('=');
        // With key "foo" and value "5", a line "  Foo" becomes "  Foo=5": the two blanks are
        // skipped, the name's end is found 3 bytes on, and the rest of the line is dropped.
        if (equals < 0) {
            // The name as the line spells it; what follows it the game never read.
            qsizetype nameStart = target->start;
            // The byte-order mark is part of the first line's bytes but not of the key's name, so
            // it is stepped over.
            if (target == &file.lines().first() && line.startsWith("\xEF\xBB\xBF"))
                nameStart += 3;
            while (nameStart < target->contentEnd && ProfileNames::isBlank(bytes[nameStart]))
                ++nameStart;
            // Relies on sameName() matching only names of equal length, as names that differ just
            // in the case of a-z are.
            const qsizetype nameEnd = nameStart + key.size();
            out = bytes.left(nameEnd) + '=' + value + bytes.mid(target->contentEnd);
        } else {
            // The key as the line spells it, with the blanks around "=".
            qsizetype from = target->start + equals + 1;
            while (from < target->contentEnd && ProfileNames::isBlank(bytes[from]))
                ++from;
            // The line already holds this value to the byte, so nothing is saved and no backup is
            // made.
            if (QByteArrayView(bytes).sliced(from, target->contentEnd - from) == value)
                return Done;
            out = bytes.left(from) + value + bytes.mid(target->contentEnd);
        }
    } else {
        const QByteArray entry = key + '=' + value + lineBreak;
        // Without any key line the entry goes directly under the first header of that name. Null
        // means there is no such section.
        const FileLines::Line *after = lastKey ? lastKey : file.headers(section).value(0);
        qsizetype at = 0;
        QByteArray insert;
        if (after) {
            at = after->end;
            // Equal ends mean the line has no line break, as the last line of a file may not.
            // "x=1" at the end then gets a break first and becomes "x=1", "y=2" on two lines
            // rather than "x=1y=2".
            if (after->end == after->contentEnd)
                insert = lineBreak;
            insert += entry;
        } else if (section.isEmpty()) {
            // After a byte-order mark, which must stay first.
            at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            insert = entry;
        } else {
            at = bytes.size();
            // The same care for a new section: its header must start a line of its own.
            if (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r')
                insert = lineBreak;
            insert += '[' + section + ']' + lineBreak + entry;
        }
        out = bytes.left(at) + insert + bytes.mid(at);
    }
    return write(file, path, out);
}

// Collects the byte ranges to drop, then joins what lies between them. With a key it looks through
// all copies of the section, so no later line for that key is left to take effect.
int Runner::del(const QStringList &args)
{
    const QString &path = args.at(0);
    FileLines file(m_messages);
    QByteArray section;
    if (const int code = loadSection(args, file, section); code != Done)
        return code;
    const QByteArray &bytes = file.bytes();
    // Byte ranges to remove, in file order.
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (args.size() == 3) {
        const QByteArray key = ProfileNames::trimmed(file.encode(args.at(2))).toByteArray();
        for (const FileLines::Line *line : file.sectionLines(section, true)) {
            const std::optional<QByteArray> own = file.keyOf(*line);
            if (own && FileLines::sameName(*own, key))
                ranges.append({line->start, line->end});
        }
    } else {
        const QList<FileLines::Line> &lines = file.lines();
        // Finds the next header of any name, or the end of the file. The comparison is strict, so
        // a header does not find itself, and -1 lets a header at offset 0 count.
        const auto nextHeaderStart = [&](qsizetype from) {
            for (const FileLines::Line &line : lines)
                if (line.isHeader && line.start > from)
                    return line.start;
            return bytes.size();
        };
        if (ProfileNames::trimmed(section).isEmpty()) {
            // A byte-order mark goes too: before the first header it would hide it.
            if (!file.sectionLines(section, false).isEmpty())
                ranges.append({0, nextHeaderStart(-1)});
        } else {
            for (const FileLines::Line *header : file.headers(section))
                ranges.append({header->start, nextHeaderStart(header->start)});
        }
    }
    if (ranges.isEmpty())
        return fail(No, m_texts.text(Texts::NothingToRemove));
    QByteArray out;
    qsizetype kept = 0;
    // Needs ranges in rising order that do not overlap. With "[A]" at 0 and 40, "[B]" at 20 and 60
    // bytes in all, removing A gives the ranges 0-20 and 40-60: the first pass keeps nothing, the
    // second keeps 20-40, and the tail after 60 is empty.
    for (const auto &[from, to] : std::as_const(ranges)) {
        out += QByteArrayView(bytes).sliced(kept, from - kept);
        kept = to;
    }
    out += QByteArrayView(bytes).sliced(kept);
    return write(file, path, out);
}

// The last step of --set and --del. The read-only and UTF-16 tests come before the save, so a
// refusal there leaves the file and the backups alone.
int Runner::write(FileLines &file, const QString &path, const QByteArray &bytes)
{
    // The window's save: a backup before the change, the permission bits kept.
    ConfigSave save(m_messages);
    if (save.checks(path).readOnly)
        return fail(No, m_texts.text(Texts::ReadOnly, {QDir::toNativeSeparators(path)}));
    // Lines removed from the top can bare bytes that every reader, the game's included, takes
    // for the UTF-16 mark: the file would no longer read as the text it holds.
    if (file.inCodePage() && bytes.startsWith("\xFF\xFE"))
        return fail(No, m_texts.text(Texts::WouldReadAsUtf16, {QDir::toNativeSeparators(path)}));
    // A default GameEntry is passed, as the command line works without the games list.
    const QString folder = ConfigSave::backupFolder(m_backupRoot, GameEntry(), path);
    const ConfigSave::WriteResult result = save.write(file.fileBytes(bytes), path, folder);
    if (!result.backupError.isEmpty())
        return fail(No, m_messages.text(MessageTable::ConfigBackupFailed) +
                            QDir::toNativeSeparators(path) + u": "_s + result.backupError);
    if (!result.writeError.isEmpty())
        return fail(No, result.writeError);
    return Done;
}

// Stops at the first file that cannot be read, with exit code 2, so a comparison is never made
// against a half-loaded pair.
int Runner::diff(const QStringList &args)
{
    ProfileView views[2];
    for (int i = 0; i < 2; ++i) {
        const QString &path = args.at(i);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return fail(Error, m_texts.text(Texts::NoSuchFile, {QDir::toNativeSeparators(path)}));
        QString error;
        views[i] = ProfileView::fromFile(path, &error);
        if (!error.isEmpty())
            return fail(Error, m_messages.text(MessageTable::FileNotRead) + u' ' + error);
    }
    const QList<IniComparison::Difference> differences =
        IniComparison::differences(views[0], views[1]);
    const QString none = m_texts.text(Texts::None);
    QJsonArray list;
    for (const IniComparison::Difference &d : differences) {
        // An absent value becomes null in JSON. The text form shows "(none)" instead, which a key
        // could also hold as its real value, so a script that must tell them apart needs --json.
        const auto side = [](const std::optional<QByteArray> &value) {
            return value ? QJsonValue(decoded(*value)) : QJsonValue();
        };
        if (m_json)
            list.append(QJsonObject{{u"section"_s, decoded(d.section)},
                                    {u"key"_s, decoded(d.key)},
                                    {u"value1"_s, side(d.value1)},
                                    {u"value2"_s, side(d.value2)}});
        else
            print(u'[' + decoded(d.section) + u"] "_s + decoded(d.key) + u": "_s +
                  (d.value1 ? decoded(*d.value1) : none) + u" -> "_s +
                  (d.value2 ? decoded(*d.value2) : none));
    }
    if (m_json)
        printJson({{u"file1"_s, args.at(0)}, {u"file2"_s, args.at(1)}, {u"differences"_s, list}});
    return differences.isEmpty() ? Done : No;
}

// Reports each line that is neither read by the game nor a comment, and exits 1 when there is at
// least one.
int Runner::lint(const QStringList &args)
{
    FileLines file(m_messages);
    if (!loadFile(args.at(0), file))
        return Error;
    const GameReading &reading = file.reading();
    const GameReadingText::LineNumber number = [&file](const IniNode *node) {
        return file.numberOf(node);
    };
    QJsonArray list;
    int count = 0;
    for (const FileLines::Line &line : file.lines()) {
        const QByteArrayView text = ProfileNames::trimmed(line.node->text());
        // Comments are meant to be skipped.
        if (reading.isRead(line.node) || text.startsWith(';') || text.startsWith("//"))
            continue;
        ++count;
        // The first line of the note is the reason and the others are details: JSON keeps them
        // apart, the text form joins them with "; ".
        const QStringList note =
            GameReadingText::note(reading, number, line.node, m_messages).split(u'\n');
        if (m_json) {
            // Null when no other line is read in place of this one, and the JSON then holds null
            // for it.
            const IniNode *instead = reading.gameLine(line.node);
            list.append(QJsonObject{
                {u"line"_s, line.number},
                {u"text"_s, file.decode(line.node->text())},
                {u"reason"_s, note.value(0)},
                {u"notes"_s, QJsonArray::fromStringList(note.mid(1))},
                {u"readLine"_s, instead ? QJsonValue(file.numberOf(instead)) : QJsonValue()}});
        } else {
            print(QString::number(line.number) + u": "_s + note.join(u"; "_s));
        }
    }
    if (m_json)
        printJson({{u"file"_s, args.at(0)}, {u"skipped"_s, list}});
    return count == 0 ? Done : No;
}

// Where the window keeps its own files: beside the program, or in the per-user folder when the
// program is installed or its folder cannot be written to.
QString programDir()
{
    const QString executableDir = QCoreApplication::applicationDirPath() + u'/';
    // Both signs are required: a program in /opt/z/bin counts as installed only if
    // /opt/z/share/zantix_ini/LANGUAGE is a folder.
    const bool installed = QDir(executableDir).dirName() == u"bin" &&
                           QFileInfo(executableDir + u"../share/zantix_ini/LANGUAGE"_s).isDir();
    // Creating a real file shows whether the folder can be written to, and the file is removed
    // when probe goes out of scope. The test on installed comes first, so an installed program
    // does not try it.
    QTemporaryFile probe(executableDir + u".zantix_XXXXXX"_s);
    if (!installed && probe.open())
        return executableDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/';
}

// The engine's messages (read errors, the game's reasons) in English come from the shipped
// English language file; Polish ones are built in.
void useEngineLanguage(bool polish, MessageTable &messages)
{
    if (polish)
        return;
    const QString dir = QCoreApplication::applicationDirPath() + u'/';
    for (const QString &candidate :
         {dir + u"LANGUAGE/english.xml"_s, dir + u"../share/zantix_ini/LANGUAGE/english.xml"_s}) {
        if (!QFileInfo(candidate).isFile())
            continue;
        const LanguageFile file = LanguageFile::read(candidate);
        if (const std::optional<QString> table =
                file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx")) {
            messages.replaceEntries(messageEntriesFromText(*table));
            return;
        }
    }
}

} // namespace

// Follows the same "--" rule as run(), so a file named "--get" can still be opened in the window
// after a bare "--". A lone --json counts too: run() then answers that no command was given,
// instead of a window opening.
bool CommandLine::isCommand(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != u"--"; ++i)
        if (isCommandName(arguments.at(i)) || arguments.at(i) == u"--json")
            return true;
    return false;
}

CommandLine::Result CommandLine::run(const QStringList &arguments, const CommandLineTexts &texts,
                                     const MessageTable &messages, const QString &backupRoot)
{
    return Runner(texts, messages, backupRoot).run(arguments);
}

// Sets the application name before programDir() is called, because the per-user folder is derived
// from it.
int CommandLine::main(MessageTable &messages)
{
    QCoreApplication::setApplicationName(u"ZANTIX_INI"_s);
    const CommandLineTexts texts(CommandLineTexts::polishFromEnvironment());
    useEngineLanguage(texts.isPolish(), messages);
    const Result result = run(QCoreApplication::arguments(), texts, messages, programDir());
    // Written by size, not as a C string, so a NUL byte would not cut the output short. The flush
    // puts the output ahead of the errors when both streams go to one terminal.
    std::fwrite(result.out.constData(), 1, size_t(result.out.size()), stdout);
    std::fflush(stdout);
    std::fwrite(result.err.constData(), 1, size_t(result.err.size()), stderr);
    return result.exitCode;
}
