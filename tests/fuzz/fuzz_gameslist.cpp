// A games list read, written whole and read again gives the same entries, their fields trimmed
// as every write trims them. Names that are one section of the file (equal once blanks and
// control characters around them are dropped and a-z folded) share their keys: those lists are
// checked only for staying the same from the second read on.
#include "FuzzSupport.h"
#include "common/MessageTable.h"
#include "games/GamePaths.h"
#include "games/GamesList.h"
#include "platform/CodePage.h"
#include "platform/ProfileNames.h"

#include <QSet>

namespace {

QList<GameEntry> entries(const GamesList &list)
{
    QList<GameEntry> out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.entry(i));
    return out;
}

GameEntry trimmed(GameEntry e)
{
    // What a write stores: the trimmed field, in the code page.
    const auto stored = [](const QString &field) {
        return CodePage::decode(CodePage::encode(GamePaths::trimmed(field)));
    };
    for (QString *field : {&e.name, &e.exePath, &e.producer, &e.configPath, &e.subDir, &e.iconPath})
        *field = stored(*field);
    return e;
}

// The section a name is written to, as the file's reads find it.
QByteArray sectionKey(const QString &name)
{
    return ProfileNames::trimmed(CodePage::encode(name)).toByteArray().toUpper();
}

bool namesShareSections(const QList<GameEntry> &list)
{
    QSet<QByteArray> seen;
    for (const GameEntry &e : list) {
        const QByteArray key = sectionKey(e.name);
        if (seen.contains(key))
            return true;
        seen.insert(key);
    }
    return false;
}

QList<GameEntry> writeAndRead(const QList<GameEntry> &list, const QString &path)
{
    QFile::remove(path);
    const MessageTable messages;
    GamesList out(messages, path, Fuzz::scratch() + u'/');
    for (const GameEntry &e : list)
        out.append(e);
    Fuzz::check(out.writeAll(), "writing every entry failed", out.errorString().toUtf8());
    if (list.isEmpty())
        return {}; // nothing written: there is no file to read
    GamesList in(messages, path, Fuzz::scratch() + u'/');
    Fuzz::check(in.load().status == GamesList::LoadStatus::Loaded,
                "the written list is unreadable");
    return entries(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = Fuzz::path(QStringLiteral("GRY.INI"));
    Fuzz::writeFile(source, QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const MessageTable messages;
    GamesList list(messages, source, Fuzz::scratch() + u'/');
    Fuzz::check(list.load().status == GamesList::LoadStatus::Loaded, "the list is unreadable");
    const QList<GameEntry> first = entries(list);

    const QList<GameEntry> second = writeAndRead(first, Fuzz::path(QStringLiteral("second.ini")));
    if (!namesShareSections(first)) {
        Fuzz::check(second.size() == first.size(), "the written list has another entry count");
        for (qsizetype i = 0; i < first.size(); ++i)
            Fuzz::check(second[i] == trimmed(first[i]), "an entry reads back otherwise",
                        first[i].name.toUtf8());
    }
    const QList<GameEntry> third = writeAndRead(second, Fuzz::path(QStringLiteral("third.ini")));
    if (!namesShareSections(second))
        Fuzz::check(third == second, "writing a written list changed it");
    return 0;
}
