// Writes the shipped description tables from their text source, with the program's own table
// engine, so the tables are exactly what the program makes and reads.
//
//   make_known_descriptions SOURCE.txt FOLDER
//
// The source, UTF-8: "#" starts a comment line; "@game NAME" and "@languages CODE..." come first.
// Each entry is a configuration line as the file holds it ("[Display]" or "iPresentInterval=")
// followed by one "CODE: text" line per language; a further line of the same code starts a new
// paragraph, and an indented line goes on with the paragraph before it. Every entry needs a text
// in every language. FOLDER gets KnownKeys_NAME_CODE.dbf and .dbt for each language, the records
// in source order, then the placeholder with no text.
#include "descriptions/DescriptionTable.h"
#include "descriptions/dbase/DbfDataset.h"
#include "descriptions/dbase/DbfTable.h"
#include "document/IniLine.h"
#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QByteArray key;
    QMap<QString, QStringList> paragraphs; // by language code
    int line = 0;
};

struct Source
{
    QString game;
    QStringList languages;
    QList<Entry> entries;
};

int fail(const QString &why)
{
    std::fputs(qPrintable(why + u'\n'), stderr);
    return 1;
}

QString parse(const QString &text, Source &source)
{
    const QStringList lines = text.split(u'\n');
    QString lastCode;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString where = u"line "_s + QString::number(n + 1) + u": "_s;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"@game "_s)) {
            source.game = line.mid(6).trimmed();
            continue;
        }
        if (line.startsWith(u"@languages "_s)) {
            source.languages = line.mid(11).split(u' ', Qt::SkipEmptyParts);
            continue;
        }
        if (line.front().isSpace()) {
            if (source.entries.isEmpty() || lastCode.isEmpty())
                return where + u"a continued line without a text before it"_s;
            source.entries.last().paragraphs[lastCode].last() += u' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(u": "_s);
        const QString code = colon > 0 ? line.left(colon) : QString();
        if (source.languages.contains(code)) {
            if (source.entries.isEmpty())
                return where + u"a text before any key"_s;
            source.entries.last().paragraphs[code].append(line.mid(colon + 2).trimmed());
            lastCode = code;
            continue;
        }
        const QByteArray key = Descriptions::keyOfLine(IniLine(CodePage::encode(line)));
        if (key.isEmpty())
            return where + u"neither a section nor a key: "_s + line;
        for (const Entry &entry : std::as_const(source.entries))
            if (Descriptions::comparedKey(entry.key) == Descriptions::comparedKey(key))
                return where + u"the key stands already on line "_s + QString::number(entry.line) +
                       u": "_s + line;
        source.entries.append({key, {}, n + 1});
        lastCode.clear();
    }
    if (source.game.isEmpty() || source.languages.isEmpty())
        return u"@game and @languages are missing"_s;
    for (const Entry &entry : std::as_const(source.entries))
        for (const QString &code : std::as_const(source.languages))
            if (entry.paragraphs.value(code).isEmpty())
                return u"line "_s + QString::number(entry.line) + u": no "_s + code + u" text"_s;
    return {};
}

QString write(const Source &source, const QString &folder, const QString &code)
{
    DbfDataset table;
    table.setFolder(folder);
    table.setFileName(
        Descriptions::knownTextsTableFor(Descriptions::tableNameFor(source.game, code)));
    // Made anew each time: the engine never writes over a table.
    QFile::remove(table.tablePath());
    QFile::remove(DbfTable::memoPathFor(table.tablePath()));
    if (!CreateDescriptionTable(table))
        return table.errorString();
    for (const Entry &entry : source.entries) {
        const QString paragraphs = entry.paragraphs.value(code).join(u"\r\n"_s);
        if (const QString lost = CodePage::unencodable(paragraphs); !lost.isEmpty())
            return u"line "_s + QString::number(entry.line) + u": the code page cannot hold "_s +
                   lost;
        const QByteArray text = CodePage::encode(paragraphs);
        if (!table.append() || !table.setFieldText(u"klucz"_s, entry.key) ||
            !table.writeMemo(u"tekst"_s, text) || !table.post())
            return table.errorString();
    }
    if (!AddPlaceholderRecord(table, QByteArray()))
        return table.errorString();
    table.close();
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return fail(u"make_known_descriptions SOURCE.txt FOLDER"_s);
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(arguments.at(1) + u": "_s + file.errorString());
    Source source;
    if (const QString error = parse(QString::fromUtf8(file.readAll()), source); !error.isEmpty())
        return fail(arguments.at(1) + u", "_s + error);
    const QString folder = Descriptions::withSeparator(arguments.at(2));
    if (!QDir().mkpath(folder))
        return fail(folder + u": the folder cannot be made"_s);
    for (const QString &code : std::as_const(source.languages))
        if (const QString error = write(source, folder, code); !error.isEmpty())
            return fail(code + u": "_s + error);
    return 0;
}
