/*
 * Trims, folds and cuts the texts of game entries and completes or checks their paths, keeping no
 * state between calls.
 */
#include "games/GamePaths.h"

#include "platform/PathResolver.h"
#include "platform/Registry.h"

#include <QDir>

namespace GamePaths {

QChar separator()
{
    return QDir::separator();
}

bool endsWithSeparator(QStringView path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

QString withTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || endsWithSeparator(path))
        return path;
    return path + separator();
}

QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    // Stopping at start keeps a text of blanks only from running past its beginning; the result is
    // then empty.
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.sliced(start, end - start);
}

QString upperAZ(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // The difference is 32: "o" (111) becomes "O" (79), while "ł" lies outside the range and
        // stays.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

QString withoutBlanks(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString beforeFirstDigit(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "Gra2" gives "Gra", and a text starting with a digit gives an empty one.
        if (text.at(i) >= u'0' && text.at(i) <= u'9')
            return text.first(i);
    }
    return text;
}

QString installedFolder(Registry &registry, const QString &gameName)
{
    return withTrailingSeparator(registry.installedPath(gameName));
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && PathResolver::fileExists(path);
}

} // namespace GamePaths
