/*
 * Gathers the games that Heroic, Lutris and Bottles have recorded under a home folder into one
 * flat list. read() goes through fixed places, native before Flatpak for each launcher, and passes
 * each to that launcher's reader, which appends to the shared list. Heroic's JSON goes through
 * readJson(), while the YAML of the other two goes through parseYaml() and is looked up with
 * valueOf(). Each reader drops an id that isValidId() refuses before it appends anything. Nothing
 * reports an error: a missing file just adds nothing.
 */
#include "platform/LauncherInstalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Launcher = LauncherInstall::Launcher;

// Gives an empty array when the file cannot be opened or exceeds 16 MiB, so callers treat both
// like an empty file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // Launcher records are small; a huge file is no record of theirs.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return {};
    return file.readAll();
}

// Text that does not parse gives a null document, whose object() and array() are empty, so callers
// chain lookups without checking each step.
QJsonDocument readJson(const QString &path)
{
    return QJsonDocument::fromJson(readBytes(path));
}

// An empty name stays empty instead of turning into the folder, so "not recorded" remains visible
// to callers. An absolute name ignores the folder; "/g" with "bin/../a.exe" gives "/g/a.exe".
QString joinPath(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return {};
    if (QDir::isAbsolutePath(name) || folder.isEmpty())
        return QDir::cleanPath(name);
    return QDir::cleanPath(folder + u'/' + name);
}

// A folder to read, with the Flatpak mark that is copied into each install found there.
struct Place
{
    QString dir;
    bool flatpak = false;
};

// GamesConfig/<app>.json: {"<app>": {"winePrefix": "..."}}
QString heroicPrefix(const QString &config, const QString &appName)
{
    // The app name serves both as the file's name and as the key inside it. It becomes part of a
    // path, so add() calls this only after isValidId(), whose Heroic pattern admits no slash.
    const QJsonObject settings = readJson(config + u"/GamesConfig/"_s + appName + u".json"_s)
                                     .object()
                                     .value(appName)
                                     .toObject();
    const QString prefix = settings.value(u"winePrefix"_s).toString();
    return prefix.isEmpty() ? QString() : QDir::cleanPath(prefix);
}

// The primary file task of a GOG game's goggame-<id>.info.
QString gogExecutable(const QString &folder, const QString &appName)
{
    const QJsonArray tasks = readJson(folder + u"/goggame-"_s + appName + u".info"_s)
                                 .object()
                                 .value(u"playTasks"_s)
                                 .toArray();
    // The first task that is both primary and a file task wins; when none is, the executable stays
    // unknown.
    for (const QJsonValue &task : tasks) {
        const QJsonObject t = task.toObject();
        // The path may be written with backslashes, which must become slashes before joining:
        // "bin\game.exe" in "/g/x" gives "/g/x/bin/game.exe".
        if (t.value(u"isPrimary"_s).toBool() && t.value(u"type"_s).toString() == u"FileTask"_s)
            return joinPath(folder, t.value(u"path"_s).toString().replace(u'\\', u'/'));
    }
    return {};
}

// Each of the four stores has its own file and layout; the blocks below pick out the fields and
// leave checking, cleaning and appending to add().
void readHeroic(const Place &place, QList<LauncherInstall> &found)
{
    const auto add = [&](const QString &runner, const QString &appName, const QString &title,
                         const QString &folder, const QString &exe) {
        // Comes first because the id is used below to build the path of the settings file.
        if (!LauncherInstalls::isValidId(Launcher::Heroic, appName))
            return;
        LauncherInstall install;
        install.launcher = Launcher::Heroic;
        install.flatpak = place.flatpak;
        install.id = appName;
        install.runner = runner;
        install.title = title;
        install.folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
        install.exePath = exe;
        install.prefix = heroicPrefix(place.dir, appName);
        found.append(install);
    };

    const QJsonObject epic =
        readJson(place.dir + u"/legendaryConfig/legendary/installed.json"_s).object();
    // Here the app name is the key of each member, not a field inside it as with the other stores.
    for (auto it = epic.begin(); it != epic.end(); ++it) {
        const QJsonObject game = it.value().toObject();
        const QString folder = game.value(u"install_path"_s).toString();
        add(u"legendary"_s, it.key(), game.value(u"title"_s).toString(), folder,
            joinPath(folder, game.value(u"executable"_s).toString()));
    }

    const QJsonArray gog = readJson(place.dir + u"/gog_store/installed.json"_s)
                               .object()
                               .value(u"installed"_s)
                               .toArray();
    for (const QJsonValue &value : gog) {
        const QJsonObject game = value.toObject();
        const QString appName = game.value(u"appName"_s).toString();
        const QString folder = game.value(u"install_path"_s).toString();
        // No title is read for these games, and the executable comes from the info file in the
        // game's own folder.
        add(u"gog"_s, appName, QString(), folder, gogExecutable(folder, appName));
    }

    const QJsonArray amazon = readJson(place.dir + u"/nile_config/nile/installed.json"_s).array();
    // The top level of this file is the array itself. Neither title nor executable is taken from
    // it, so both stay empty.
    for (const QJsonValue &value : amazon) {
        const QJsonObject game = value.toObject();
        add(u"nile"_s, game.value(u"id"_s).toString(), QString(), game.value(u"path"_s).toString(),
            QString());
    }

    const QJsonArray sideloaded =
        readJson(place.dir + u"/sideload_apps/library.json"_s).object().value(u"games"_s).toArray();
    for (const QJsonValue &value : sideloaded) {
        const QJsonObject game = value.toObject();
        // The executable is nested under "install", and the folder is derived from it:
        // "/g/a/x.exe" gives "/g/a". Without an executable both stay empty.
        const QString exe = game.value(u"install"_s).toObject().value(u"executable"_s).toString();
        add(u"sideload"_s, game.value(u"app_name"_s).toString(), game.value(u"title"_s).toString(),
            exe.isEmpty() ? QString() : QFileInfo(exe).path(),
            exe.isEmpty() ? QString() : QDir::cleanPath(exe));
    }
}

// The whole key path must match, so {"name"} does not find a "name" nested under "game". The first
// match wins, and a missing entry looks the same as an empty value.
QString valueOf(const QList<LauncherInstalls::YamlEntry> &entries, const QStringList &keys)
{
    for (const auto &entry : entries) {
        if (entry.keys == keys)
            return entry.value;
    }
    return {};
}

// games/<slug>-<seconds>.yml
void readLutris(const Place &place, QList<LauncherInstall> &found)
{
    // Removes only the final dash and digits, so "doom-2016-1612345678" becomes "doom-2016".
    static const QRegularExpression stamp(u"-[0-9]+$"_s);
    const QDir dir(place.dir);
    // Sorting by name keeps the order of the results the same from one run to the next.
    for (const QString &name : dir.entryList({u"*.yml"_s}, QDir::Files, QDir::Name)) {
        const auto entries = LauncherInstalls::parseYaml(readBytes(dir.filePath(name)));
        const QString runner = valueOf(entries, {u"runner"_s});
        // Configurations for other runners are passed over; one that names no runner is kept.
        if (!runner.isEmpty() && runner != u"wine"_s)
            continue;
        // The slug is looked for under "game_slug", then "slug", and last in the file's name
        // without its stamp.
        QString slug = valueOf(entries, {u"game_slug"_s});
        if (slug.isEmpty())
            slug = valueOf(entries, {u"slug"_s});
        if (slug.isEmpty())
            slug = QFileInfo(name).completeBaseName().remove(stamp);
        if (!LauncherInstalls::isValidId(Launcher::Lutris, slug))
            continue;
        LauncherInstall install;
        install.launcher = Launcher::Lutris;
        install.flatpak = place.flatpak;
        install.id = slug;
        install.title = valueOf(entries, {u"name"_s});
        const QString prefix = valueOf(entries, {u"game"_s, u"prefix"_s});
        install.prefix = prefix.isEmpty() ? QString() : QDir::cleanPath(prefix);
        // A relative executable is taken from the working folder, or from the prefix when there is
        // none: "/g" and "bin/a.exe" give "/g/bin/a.exe". With neither to start from, the path
        // stays empty rather than being guessed.
        QString base = valueOf(entries, {u"game"_s, u"working_dir"_s});
        if (base.isEmpty())
            base = install.prefix;
        const QString exe = valueOf(entries, {u"game"_s, u"exe"_s});
        install.exePath = QDir::isAbsolutePath(exe) ? QDir::cleanPath(exe)
                          : base.isEmpty()          ? QString()
                                                    : joinPath(base, exe);
        // The folder is only ever the executable's parent, so it stays empty when the executable
        // is unknown.
        if (!install.exePath.isEmpty())
            install.folder = QFileInfo(install.exePath).path();
        found.append(install);
    }
}

// bottles/<bottle>/bottle.yml, with the programs added to the bottle under External_Programs.
void readBottles(const Place &place, QList<LauncherInstall> &found)
{
    const QDir dir(place.dir);
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString bottleDir = dir.filePath(folder);
        const QByteArray text = readBytes(bottleDir + u"/bottle.yml"_s);
        // A folder without a readable bottle.yml is not taken for a bottle.
        if (text.isEmpty())
            continue;
        const auto entries = LauncherInstalls::parseYaml(text);
        // The name in the file is preferred as the id; the folder's name stands in when it is
        // missing.
        QString name = valueOf(entries, {u"Name"_s});
        if (name.isEmpty())
            name = folder;
        if (!LauncherInstalls::isValidId(Launcher::Bottles, name))
            continue;
        // Serves as the template for the programs below, so they share the bottle's id, prefix and
        // Flatpak mark and differ in title, executable and folder.
        LauncherInstall bottle;
        bottle.launcher = Launcher::Bottles;
        bottle.flatpak = place.flatpak;
        bottle.id = name;
        bottle.prefix = QDir::cleanPath(bottleDir);
        QStringList programs;
        // Each field of a program is an entry of its own, with keys such as External_Programs,
        // program, path. The contains() test therefore keeps a program with several fields from
        // being listed more than once.
        for (const auto &entry : entries) {
            if (entry.keys.size() == 3 && entry.keys.first() == u"External_Programs"_s &&
                !programs.contains(entry.keys.at(1)))
                programs.append(entry.keys.at(1));
        }
        for (const QString &program : std::as_const(programs)) {
            const QString exe = valueOf(entries, {u"External_Programs"_s, program, u"path"_s});
            // Programs with a missing or relative path get no install of their own, but the bottle
            // is still appended after the loop.
            if (!QDir::isAbsolutePath(exe))
                continue;
            LauncherInstall install = bottle;
            install.title = valueOf(entries, {u"External_Programs"_s, program, u"name"_s});
            install.exePath = QDir::cleanPath(exe);
            install.folder = QFileInfo(install.exePath).path();
            found.append(install);
        }
        // The bottle itself, for any other program inside it.
        found.append(bottle);
    }
}

// Undoes the quoting of one scalar. In single quotes a doubled quote stands for one, so 'it''s'
// gives it's; in double quotes only the escaped quote is undone and other escapes stay as written.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        return value.sliced(1, value.size() - 2).replace(u"''"_s, u"'"_s);
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.sliced(1, value.size() - 2).replace(u"\\\""_s, u"\""_s);
    // A comment after a plain value.
    const qsizetype comment = value.indexOf(u" #"_s);
    // The blank before "#" matters: "a #b" is cut to "a", while "a#b" is kept whole.
    return comment < 0 ? value : value.first(comment).trimmed();
}

} // namespace

QString LauncherInstall::launcherName() const
{
    // There is no default case, so the compiler can warn here when a launcher is added to the
    // enum.
    switch (launcher) {
    case Launcher::Heroic:
        return u"Heroic"_s;
    case Launcher::Lutris:
        return u"Lutris"_s;
    case Launcher::Bottles:
        return u"Bottles"_s;
    }
    return {};
}

QList<LauncherInstall> LauncherInstalls::read(const QString &home)
{
    QList<LauncherInstall> found;
    // An empty home would turn the paths below into ones at the root of the file system, such as
    // "/.config/heroic".
    if (home.isEmpty())
        return found;
    const QString flatpak = home + u"/.var/app/"_s;
    for (const Place &place :
         {Place{home + u"/.config/heroic"_s, false},
          Place{flatpak + u"com.heroicgameslauncher.hgl/config/heroic"_s, true}})
        readHeroic(place, found);
    // Lutris has both a data and a config folder to read. Results are not merged, so a game
    // recorded in both is listed twice.
    for (const Place &place : {Place{home + u"/.local/share/lutris/games"_s, false},
                               Place{home + u"/.config/lutris/games"_s, false},
                               Place{flatpak + u"net.lutris.Lutris/data/lutris/games"_s, true},
                               Place{flatpak + u"net.lutris.Lutris/config/lutris/games"_s, true}})
        readLutris(place, found);
    for (const Place &place :
         {Place{home + u"/.local/share/bottles/bottles"_s, false},
          Place{flatpak + u"com.usebottles.bottles/data/bottles/bottles"_s, true}})
        readBottles(place, found);
    return found;
}

// Reads line by line and uses indentation alone to find the parents of a key. "game:" followed by
// an indented "exe: a.exe" gives one entry with the keys game, exe and the value a.exe. Lines that
// do not fit are skipped, so the rest of the file is still read.
QList<LauncherInstalls::YamlEntry> LauncherInstalls::parseYaml(const QByteArray &text)
{
    QList<YamlEntry> entries;
    // The open mappings: their indentation and key.
    QList<std::pair<qsizetype, QString>> open;
    for (const QByteArray &raw : text.split('\n')) {
        // Dropping the carriage return makes files with CR LF line ends read like those with LF.
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        const QString content = line.trimmed();
        if (content.isEmpty() || content.startsWith(u'#') || content.startsWith(u'-') ||
            content == u"---"_s)
            continue;
        // The depth is the number of blank characters before the content.
        const qsizetype depth = line.indexOf(content);
        qsizetype colon = -1;
        // A quoted key may itself hold a colon, so the search for the separator starts at the
        // closing quote.
        if (content.startsWith(u'\'') || content.startsWith(u'"')) {
            const qsizetype close = content.indexOf(content.at(0), 1);
            colon = close < 0 ? -1 : content.indexOf(u':', close);
        } else {
            // A plain key ends at a colon followed by a space, so a colon inside a word does not
            // split it. A colon at the very end opens a mapping.
            colon = content.indexOf(u": "_s);
            if (colon < 0 && content.endsWith(u':'))
                colon = content.size() - 1;
        }
        // Covers both no separator (-1) and an empty key (0).
        if (colon <= 0)
            continue;
        // Closes the mappings that are not shallower than this line; those left are its parents.
        // With "game" open at 0 and "env" at 2, a line at depth 2 closes only "env".
        while (!open.isEmpty() && open.last().first >= depth)
            open.removeLast();
        const QString key = unquoted(content.first(colon));
        const QString value = content.sliced(colon + 1).trimmed();
        QStringList keys;
        for (const auto &[_, parent] : std::as_const(open))
            keys.append(parent);
        keys.append(key);
        // A key without a value makes no entry. It is held as a possible parent, and the next line
        // that is not deeper drops it again.
        if (value.isEmpty()) {
            open.append({depth, key});
            continue;
        }
        // Tested before unquoted(), so a quoted value that merely begins with a bracket is kept.
        if (value.startsWith(u'{') || value.startsWith(u'[') || value.startsWith(u'|') ||
            value.startsWith(u'>'))
            continue;
        entries.append({keys, unquoted(value)});
    }
    return entries;
}

// The readers use this to filter ids, with a separate rule for each launcher.
bool LauncherInstalls::isValidId(LauncherInstall::Launcher launcher, const QString &id)
{
    // The first character may be neither a dash nor a dot, so an id cannot read as an option. One
    // character plus up to 127 more allows 128 in all.
    static const QRegularExpression heroic(u"^[A-Za-z0-9_][A-Za-z0-9_.-]{0,127}$"_s);
    // Stricter than Heroic's pattern: only small letters, digits and dashes, with no dash in
    // front.
    static const QRegularExpression lutris(u"^[a-z0-9][a-z0-9-]{0,127}$"_s);
    switch (launcher) {
    case Launcher::Heroic:
        return heroic.match(id).hasMatch();
    case Launcher::Lutris:
        return lutris.match(id).hasMatch();
    case Launcher::Bottles:
        // A separate argument after "-b": it must not read as an option, nor hold a line break.
        if (id.isEmpty() || id.size() > 255 || id.startsWith(u'-'))
            return false;
        // Refuses control characters, tabs included. Spaces and letters beyond ASCII pass, unlike
        // in the other two patterns.
        return std::none_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 32; });
    }
    return false;
}

// Accepts exactly the four names that readHeroic() stores, case included, and refuses an empty
// one. A store added there must be added here too.
bool LauncherInstalls::isValidHeroicRunner(const QString &runner)
{
    return runner == u"legendary"_s || runner == u"gog"_s || runner == u"nile"_s ||
           runner == u"sideload"_s;
}
