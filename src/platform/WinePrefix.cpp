/*
 * Looks up folders in a Wine prefix and turns Windows paths into real ones. Registry texts come
 * through files(), which loads both registry files on first use and keeps them, so later changes
 * on disk go unseen by this object. expand() and variable() call each other to replace %NAMES%,
 * with profileFolder() as a fallback for USERPROFILE. toUnixPath() takes the drive's folder from
 * driveRoot() and leaves the letter case of the rest to PathResolver.
 */
#include "platform/WinePrefix.h"

#include "platform/PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kShellFolders =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s;
const QString kUserShellFolders =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"_s;
const QString kVolatileEnvironment = u"Volatile Environment"_s;
const QString kUserEnvironment = u"Environment"_s;
const QString kSystemEnvironment =
    u"System\\CurrentControlSet\\Control\\Session Manager\\Environment"_s;
const QString kProfileList = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList"_s;
const QString kBethesda = u"Software\\Bethesda Softworks"_s;
const QString kBethesda32 = u"Software\\Wow6432Node\\Bethesda Softworks"_s;

// The filter is given lower-cased names, hence the lower-cased list. A user key that is read
// anywhere in this class must be listed here, or it is skipped on loading and looks absent.
bool wantedUserKey(const QString &key)
{
    static const QStringList keys{kShellFolders.toLower(), kUserShellFolders.toLower(),
                                  kVolatileEnvironment.toLower(), kUserEnvironment.toLower()};
    return keys.contains(key);
}

bool wantedSystemKey(const QString &key)
{
    // The closing backslash limits each stem to keys below it: Bethesda Softworks\Oblivion is
    // kept, a key that merely begins with the same words is not.
    static const QStringList stems{kBethesda.toLower() + u'\\', kBethesda32.toLower() + u'\\',
                                   kProfileList.toLower() + u'\\'};
    static const QString environment = kSystemEnvironment.toLower();
    return key == environment || std::any_of(stems.cbegin(), stems.cend(),
                                             [&](const QString &s) { return key.startsWith(s); });
}

// Avoids a doubled slash when the folder is the root: "/" and "home" give "/home".
QString joined(const QString &folder, const QString &rest)
{
    if (rest.isEmpty())
        return folder;
    return folder.endsWith(u'/') ? folder + rest : folder + u'/' + rest;
}

// Ends variables that refer to themselves or each other. With A set to %A%, four rounds are
// expanded, then variable() gives up and %A% stays in the text.
constexpr int kMaxExpandDepth = 4;

} // namespace

WinePrefix::WinePrefix(const QString &dir) : m_dir(QDir::cleanPath(dir)) {}

bool WinePrefix::looksLikePrefix(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    const QDir d(dir);
    // A prefix whose registry files were never written, or were removed, still holds drive C.
    return QFileInfo(d.filePath(u"system.reg"_s)).isFile() ||
           QFileInfo(d.filePath(u"user.reg"_s)).isFile() ||
           QFileInfo(d.filePath(u"drive_c"_s)).isDir();
}

const WinePrefix::Files &WinePrefix::files() const
{
    if (!m_files) {
        auto files = std::make_shared<Files>();
        files->user = WineRegistryFile::load(m_dir + u"/user.reg"_s, wantedUserKey);
        files->system = WineRegistryFile::load(m_dir + u"/system.reg"_s, wantedSystemKey);
        m_files = files;
    }
    return *m_files;
}

QString WinePrefix::personalFolder() const
{
    for (const QString &key : {kShellFolders, kUserShellFolders}) {
        const auto value = files().user.value(key, u"Personal"_s);
        if (!value || value->text.trimmed().isEmpty())
            continue;
        // Wine writes User Shell Folders as %USERPROFILE%\... whatever the value's type.
        return value->expand || key == kUserShellFolders ? expand(value->text) : value->text;
    }
    return {};
}

QString WinePrefix::installedPath(const QString &gameName) const
{
    if (gameName.isEmpty())
        return {};
    // The plain key wins; the Wow6432Node one, where 32-bit programs land in a 64-bit prefix, is
    // asked only when the first has no usable text.
    for (const QString &root : {kBethesda, kBethesda32}) {
        const auto value = files().system.value(root + u'\\' + gameName, u"Installed Path"_s);
        if (value && !value->text.trimmed().isEmpty())
            return value->expand ? expand(value->text) : value->text;
    }
    return {};
}

QString WinePrefix::expand(const QString &text) const
{
    return expand(text, 0);
}

QString WinePrefix::expand(const QString &text, int depth) const
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'%', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        // A percent sign without a partner is ordinary text, so the rest is copied unchanged.
        if (close < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        const QString name = text.mid(open + 1, close - open - 1);
        // "%%" encloses no name and is kept as both signs.
        const QString value = name.isEmpty() ? QString() : variable(name, depth);
        if (value.isNull()) {
            // Unknown names stay as written, as Windows leaves them.
            out += QStringView(text).mid(open, close - open + 1);
            pos = close + 1;
            continue;
        }
        out += value;
        pos = close + 1;
    }
    return out;
}

QString WinePrefix::variable(const QString &name, int depth) const
{
    if (depth >= kMaxExpandDepth)
        return {};
    const Files &f = files();
    // The first place that has the name wins, so a user's setting hides the system's. The built-in
    // answers below serve only names found in none of the three.
    for (const auto &[file, key] :
         {std::pair{&f.user, kVolatileEnvironment}, std::pair{&f.user, kUserEnvironment},
          std::pair{&f.system, kSystemEnvironment}}) {
        if (const auto value = file->value(key, name))
            return expand(value->text, depth + 1);
    }
    const QString upper = name.toUpper();
    if (upper == u"USERPROFILE"_s) {
        const QString profile = profileFolder();
        return profile.isEmpty() ? QString() : expand(profile, depth + 1);
    }
    if (upper == u"SYSTEMDRIVE"_s)
        return u"C:"_s;
    if (upper == u"SYSTEMROOT"_s || upper == u"WINDIR"_s)
        return u"C:\\windows"_s;
    return {};
}

// The user's profile folder as a Windows text: the registry's profile list, or else the one
// user folder the prefix holds.
QString WinePrefix::profileFolder() const
{
    const WineRegistryFile &system = files().system;
    for (const QString &sid : system.subKeys(kProfileList)) {
        // S-1-5-18 to S-1-5-20 are the system's own accounts.
        if (!sid.startsWith(u"S-1-5-21"_s))
            continue;
        if (const auto value = system.value(kProfileList + u'\\' + sid, u"ProfileImagePath"_s))
            return value->text;
    }
    QStringList users = QDir(driveRoot(u'c') + u"/users"_s)
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    users.removeIf(
        [](const QString &u) { return u.compare(u"Public"_s, Qt::CaseInsensitive) == 0; });
    // With several user folders nothing tells which one is meant, so the result is empty and
    // %USERPROFILE% stays unexpanded.
    if (users.size() == 1)
        return u"C:\\users\\"_s + users.first();
    return {};
}

QString WinePrefix::driveRoot(QChar letter) const
{
    const QChar lower = letter.toLower();
    for (const QChar l : {lower, lower.toUpper()}) {
        const QFileInfo device(m_dir + u"/dosdevices/"_s + l + u':');
        if (device.exists())
            return device.canonicalFilePath();
        // exists() follows the link, so it fails for a link whose target is gone. The target is
        // still returned, so the drive maps to its configured place rather than to the defaults
        // below.
        if (device.isSymLink())
            return device.symLinkTarget();
    }
    if (lower == u'c')
        return m_dir + u"/drive_c"_s;
    if (lower == u'z')
        return u"/"_s;
    return {};
}

QString WinePrefix::toUnixPath(const QString &windowsPath) const
{
    QString path = windowsPath.trimmed();
    if (path.startsWith(u"\\\\?\\"_s))
        path = path.mid(4);
    // isLetter() also accepts letters beyond ASCII, which cannot name a drive, hence the extra
    // limit.
    if (path.size() < 2 || path.at(1) != u':' || !path.at(0).isLetter() ||
        path.at(0).unicode() > 127)
        return {};
    const QString root = driveRoot(path.at(0));
    if (root.isEmpty())
        return {};
    QString rest = path.mid(2);
    rest.replace(u'\\', u'/');
    const bool trailing = rest.endsWith(u'/');
    const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
    const QString real = joined(root, parts.join(u'/'));
    QString found = PathResolver::resolve(real);
    if (found.isEmpty())
        found = real;
    if (trailing && !found.endsWith(u'/'))
        found += u'/';
    return found;
}

bool WinePrefix::contains(const QString &path) const
{
    const QString dir = QFileInfo(m_dir).canonicalFilePath();
    if (dir.isEmpty() || path.isEmpty())
        return false;
    // A path that does not exist has no canonical form, so its cleaned absolute text is compared
    // instead, with symlinks unresolved.
    QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        real = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The slash keeps /p/pfx2 from counting as inside /p/pfx; the prefix folder itself does not
    // count either.
    return real.startsWith(dir + u'/');
}
