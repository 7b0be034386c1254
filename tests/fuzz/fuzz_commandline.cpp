// The command line on two files and a command made from the input: it always answers with an
// exit code of 0, 1 or 2 and UTF-8 texts; reading commands and refused changes leave the file's
// bytes as they were; after a --set the game reads the value written, and after a --del it reads
// nothing of what was removed.
#include "FuzzSupport.h"
#include "cli/CommandLine.h"
#include "cli/CommandLineTexts.h"
#include "common/MessageTable.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

namespace {

QString argument(const QList<QByteArray> &fields, int i)
{
    return QString::fromUtf8(fields.value(i));
}

// A section the game can ask for: not empty once trimmed as the game trims names (0x1A, VT and FF
// count as blanks there).
bool namesASection(const QString &section)
{
    return !ProfileNames::trimmed(CodePage::encode(section)).isEmpty();
}

// A value that reads back as itself: no blanks around it, no enclosing quotes.
bool readsAsItself(const QString &value)
{
    if (value.isEmpty())
        return true;
    const auto quote = [](QChar c) {
        return c == u'"' || c == u'\'';
    };
    return value.trimmed() == value && value.front().unicode() > u' ' &&
           value.back().unicode() > u' ' && !quote(value.front()) && !quote(value.back());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::split(data, size, 3);
    const QString a = Fuzz::path(QStringLiteral("a.ini"));
    const QString b = Fuzz::path(QStringLiteral("b.ini"));
    Fuzz::writeFile(a, parts[0]);
    Fuzz::writeFile(b, parts[1]);
    const QByteArray &control = parts[2];
    const CommandLineTexts texts(false);
    const MessageTable messages;
    const QString backups = Fuzz::path(QStringLiteral("program/"));

    const auto run = [&](const QStringList &arguments) {
        const CommandLine::Result result = CommandLine::run(
            QStringList{QStringLiteral("zantix_ini")} + arguments, texts, messages, backups);
        Fuzz::check(result.exitCode >= 0 && result.exitCode <= 2, "exit code out of range");
        Fuzz::check(QString::fromUtf8(result.out).toUtf8() == result.out, "stdout not UTF-8");
        Fuzz::check(QString::fromUtf8(result.err).toUtf8() == result.err, "stderr not UTF-8");
        Fuzz::check(result.exitCode == 0 || !result.err.isEmpty() ||
                        arguments.contains(QStringLiteral("--diff")) ||
                        arguments.contains(QStringLiteral("--lint")) ||
                        arguments.contains(QStringLiteral("--json")),
                    "a failure without a reason");
        return result;
    };

    // The first byte picks the command; the lines after it are its section, key and value.
    const uchar pick = control.isEmpty() ? 0 : uchar(control[0]);
    const QList<QByteArray> fields = control.mid(1).split('\n');
    const QString section = argument(fields, 0);
    const QString key = argument(fields, 1);
    const QString value = argument(fields, 2);
    const bool json = pick & 0x80;
    QStringList extra;
    if (json)
        extra.append(QStringLiteral("--json"));

    switch (pick % 8) {
    case 0:
        run(QStringList{QStringLiteral("--get"), a, section, key} + extra);
        break;
    case 1:
        run(QStringList{QStringLiteral("--get"), a, section} + extra);
        break;
    case 2:
        run(QStringList{QStringLiteral("--diff"), a, b} + extra);
        break;
    case 3:
        run(QStringList{QStringLiteral("--lint"), a} + extra);
        break;
    case 4: {
        const CommandLine::Result set = run({QStringLiteral("--set"), a, section, key, value});
        if (set.exitCode != 0) {
            Fuzz::check(Fuzz::readFile(a) == parts[0], "a refused --set changed the file");
            break;
        }
        if (!namesASection(section) || !readsAsItself(value))
            break;
        const CommandLine::Result get = run({QStringLiteral("--get"), a, section, key});
        Fuzz::check(get.exitCode == 0 && get.out == value.toUtf8() + '\n',
                    "the game does not read the value --set wrote", get.out + get.err);
        break;
    }
    case 5: {
        const CommandLine::Result del = run({QStringLiteral("--del"), a, section, key});
        if (del.exitCode != 0) {
            Fuzz::check(Fuzz::readFile(a) == parts[0], "a refused --del changed the file");
            break;
        }
        Fuzz::check(run({QStringLiteral("--get"), a, section, key}).exitCode == 1,
                    "the game still reads a key --del removed");
        break;
    }
    case 6: {
        const CommandLine::Result del = run({QStringLiteral("--del"), a, section});
        if (del.exitCode != 0) {
            Fuzz::check(Fuzz::readFile(a) == parts[0], "a refused --del changed the file");
            break;
        }
        if (namesASection(section))
            Fuzz::check(run({QStringLiteral("--get"), a, section}).exitCode == 1,
                        "a section --del removed is still there");
        break;
    }
    default: {
        // Any arguments at all, but no change to a file the input names.
        QStringList arguments;
        for (const QByteArray &field : fields) {
            if (field == "--set" || field == "--del")
                arguments.append(QStringLiteral("--get"));
            else
                arguments.append(field == "A" ? a : field == "B" ? b : QString::fromUtf8(field));
        }
        run(arguments);
        break;
    }
    }
    if (pick % 8 < 4)
        Fuzz::check(Fuzz::readFile(a) == parts[0], "a reading command changed the file");
    return 0;
}
