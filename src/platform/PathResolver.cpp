/*
 * Looks up a path whose letter case may differ from the disk. Off Windows, resolve() walks the
 * components from the root or the current folder, and matchInFolder() lists a folder only when the
 * spelling as written is not usable there; fileExists() and dirExists() judge what resolve()
 * found.
 */
#include "platform/PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifndef Q_OS_WIN
namespace {

QString joined(const QString &folder, const QString &name)
{
    // An empty folder means a relative path has just begun; a slash here would turn it absolute.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// needFolder passes over a plain file where more components, or a trailing slash, must follow.
bool usable(const QFileInfo &info, bool needFolder)
{
    return info.exists() && (!needFolder || info.isDir());
}

// Listed in name order so that two names differing only in case always give the same answer.
QString matchInFolder(const QString &folder, const QString &name, bool needFolder)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString candidate = joined(folder, entry);
        if (usable(QFileInfo(candidate), needFolder))
            return candidate;
    }
    return {};
}

} // namespace
#endif

QString PathResolver::resolve(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path))
        return path;
#ifdef Q_OS_WIN
    return {};
#else
    QString normal = path;
    normal.replace(u'\\', u'/');
    const bool absolute = normal.startsWith(u'/');
    const bool trailing = normal.endsWith(u'/');
    const QStringList parts = normal.split(u'/', Qt::SkipEmptyParts);

    QString current = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // In "Data/a.cfg" the first part must be a folder, while "a.cfg" may be either; "Data/"
        // needs a folder too.
        const bool needFolder = i + 1 < parts.size() || trailing;
        if (part == u'.')
            continue;
        QString next = joined(current, part);
        if (!usable(QFileInfo(next), needFolder)) {
            // The listing leaves out "..", so a search could not find it.
            if (part == QLatin1String(".."))
                return {};
            next = matchInFolder(current, part, needFolder);
            if (next.isEmpty())
                return {};
        }
        current = next;
    }
    // Only "." parts were given, as in ".\", so nothing was collected.
    if (current.isEmpty())
        return {};
    if (trailing && !current.endsWith(u'/'))
        current += u'/';
    return current;
#endif
}

bool PathResolver::fileExists(const QString &path)
{
    const QString found = resolve(path);
    return !found.isEmpty() && QFileInfo(found).isFile();
}

bool PathResolver::dirExists(const QString &path)
{
    const QString found = resolve(path);
    return !found.isEmpty() && QFileInfo(found).isDir();
}
