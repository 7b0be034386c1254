// Steam's library list and an app manifest: what the file readers find is what parsing the
// bytes gives, and only existing folders come back as libraries, each once.
#include "FuzzSupport.h"
#include "platform/SteamLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first part becomes the library list, the second the app manifest.
    const QList<QByteArray> parts = Fuzz::split(data, size, 2);
    const QString root = Fuzz::path(QStringLiteral("Steam"));
    // The folder has to exist before the two files are written into it, and it is also what makes
    // the root count as a library below.
    QDir().mkpath(root + QStringLiteral("/steamapps"));
    Fuzz::writeFile(root + QStringLiteral("/steamapps/libraryfolders.vdf"), parts[0]);
    Fuzz::writeFile(root + QStringLiteral("/steamapps/appmanifest_22330.acf"), parts[1]);

    const QList<SteamLibrary::Entry> manifest = SteamLibrary::parseKeyValues(parts[1]);
    QString installDir;
    int installDirs = 0;
    for (const SteamLibrary::Entry &entry : manifest) {
        Fuzz::check(!entry.keys.isEmpty(), "an entry without a key");
        for (const QString &key : entry.keys)
            Fuzz::check(key == key.toLower(), "a key not lower-cased", key.toUtf8());
        // The whole key path must match, so an installdir at the top level or nested deeper is not
        // counted. Lower-case literals suffice because the keys were just checked to be
        // lower-case.
        if (entry.keys != QStringList{QStringLiteral("appstate"), QStringLiteral("installdir")})
            continue;
        // The first match gives the folder, while the counter goes on to tell whether it was the
        // only one.
        if (installDirs++ == 0)
            installDir = entry.value;
    }
    // Without a match installDir stays null, which compares equal to an empty result.
    Fuzz::check(SteamLibrary::installDirOf(root, QStringLiteral("22330")) == installDir,
                "the manifest reader finds another folder", installDir.toUtf8());
    // The way back from folder to app is demanded only if the manifest names one folder and names
    // it once. With several entries or an empty one, no answer is required.
    if (installDirs == 1 && !installDir.isEmpty())
        Fuzz::check(!SteamLibrary::appIdFor(root, installDir).isEmpty(),
                    "the manifest naming a folder is not found by it", installDir.toUtf8());

    const QStringList libraries = SteamLibrary::libraries({root});
    Fuzz::check(!libraries.isEmpty() && libraries.first() == QDir::cleanPath(root),
                "the root is not the first library");
    QSet<QString> seen;
    for (const QString &library : libraries) {
        // The canonical path resolves links and dot segments, so two spellings of one folder count
        // as the same library.
        const QString real = QFileInfo(library).canonicalFilePath();
        Fuzz::check(QFileInfo(library + QStringLiteral("/steamapps")).isDir(),
                    "a library without steamapps", library.toUtf8());
        Fuzz::check(!seen.contains(real), "a library listed twice", library.toUtf8());
        seen.insert(real);
    }
    return 0;
}
