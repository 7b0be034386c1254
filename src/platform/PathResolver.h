#pragma once

#include <QString>

// Finds the file a path means when letter case differs: game files, Wine prefixes and the
// games' own settings disagree on it, and Linux file systems do not forgive it.
class PathResolver
{
public:
    // The existing path whose components match `path` without regard to letter case, or an
    // empty text when nothing matches. A path that exists as written is returned unchanged;
    // otherwise each component is taken as written when it exists and looked up in its folder
    // only when it does not. "\" counts as a separator too, so a composed Windows-style path
    // still resolves. On Windows the file system ignores case itself.
    static QString resolve(const QString &path);

    // Whether `path`, resolved as above, names an existing file / folder.
    static bool fileExists(const QString &path);
    static bool dirExists(const QString &path);
};
