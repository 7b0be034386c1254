// A configuration file loaded, saved and loaded again: the second load gives the same tree, and
// the saved bytes are the loader's lines, each ended by CR LF.
#include "FuzzSupport.h"
#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "document/IniFileIo.h"

namespace {

struct Line
{
    int depth;
    QByteArray text;
    bool operator==(const Line &) const = default;
};

QList<Line> dump(const IniDocument &document)
{
    QList<Line> lines;
    for (IniNode *node = document.first(); node; node = document.next(node))
        lines.append({node->depth(), node->text().toByteArray()});
    return lines;
}

// The loader's rules written out plainly: CR LF, LF and a lone CR each end a line, empty lines
// are skipped, every other byte stays (0x1A too), a section line and the lines up to the next
// one form a section.
QList<Line> expectedLines(QByteArrayView input)
{
    QByteArray bytes = input.toByteArray();
    bytes.replace('\r', '\n');
    QList<Line> lines;
    bool inSection = false;
    for (const QByteArray &text : bytes.split('\n')) {
        if (text.isEmpty())
            continue;
        const bool section = text.startsWith('[') && text.indexOf(']', 1) > 0;
        inSection = inSection || section;
        lines.append({section || !inSection ? 0 : 1, text});
    }
    return lines;
}

// A UTF-16 LE file is saved in UTF-16 LE and loads again as it was; one the code page cannot
// hold is never saved.
int utf16File(const QString &source, const QString &saved, const MessageTable &messages)
{
    QFile::remove(saved);
    IniDocument first;
    const QString error = IniFileIo::load(source, first, messages);
    if (first.encoding() == IniDocument::Encoding::Utf16LeReadOnly) {
        Fuzz::check(!error.isEmpty(), "a read-only UTF-16 file said nothing");
        Fuzz::check(!IniFileIo::save(first, saved, messages).isEmpty() && !QFile::exists(saved),
                    "a read-only UTF-16 file was saved");
        return 0;
    }
    Fuzz::check(error.isEmpty() && first.encoding() == IniDocument::Encoding::Utf16Le,
                "a UTF-16 file did not load as one");
    Fuzz::check(IniFileIo::save(first, saved, messages).isEmpty(), "save of a UTF-16 file failed");
    Fuzz::check(Fuzz::readFile(saved).startsWith("\xFF\xFE"), "saved without the UTF-16 mark");
    IniDocument second;
    Fuzz::check(IniFileIo::load(saved, second, messages).isEmpty(),
                "load of the saved UTF-16 file failed");
    Fuzz::check(dump(second) == dump(first), "the saved UTF-16 file loads otherwise");
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString source = Fuzz::path(QStringLiteral("input.ini"));
    const QString saved = Fuzz::path(QStringLiteral("saved.ini"));
    const MessageTable messages;
    Fuzz::writeFile(source, input);

    if (input.startsWith("\xFF\xFE"))
        return utf16File(source, saved, messages);

    IniDocument first;
    Fuzz::check(IniFileIo::load(source, first, messages).isEmpty(), "load failed");
    const QList<Line> lines = dump(first);
    Fuzz::check(lines == expectedLines(input), "loaded lines differ from the line rules");

    Fuzz::check(IniFileIo::save(first, saved, messages).isEmpty(), "save failed");
    QByteArray expectedBytes;
    for (const Line &line : lines)
        expectedBytes += line.text + "\r\n";
    Fuzz::check(Fuzz::readFile(saved) == expectedBytes, "saved bytes are not the lines with CR LF");

    // Blank lines dropped before a first line that opens with the UTF-16 mark make a file that
    // the profile functions, and so the loader, read as UTF-16.
    if (expectedBytes.startsWith("\xFF\xFE"))
        return 0;
    IniDocument second;
    Fuzz::check(IniFileIo::load(saved, second, messages).isEmpty(),
                "load of the saved file failed");
    Fuzz::check(dump(second) == lines, "second load differs from the first");
    Fuzz::check(second.count() == first.count(), "line counts differ");
    return 0;
}
