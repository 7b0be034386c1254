#pragma once

#include <QString>
#include <QStringView>

class Registry;

// Small text and path helpers shared by the games logic.
namespace GamePaths {

// The separator that composed paths use: "\" on Windows, "/" elsewhere.
QChar separator();
// Whether the text ends in "/" or "\".
bool endsWithSeparator(QStringView path);
// The path with a separator added unless it is empty or already ends in one.
QString withTrailingSeparator(const QString &path);
// Removes blanks and control characters (codes 0 to 32) at both ends, as the games list does
// with every field it writes.
QString trimmed(const QString &text);
// Upper-cases the letters a to z only.
QString upperAZ(const QString &text);
// Removes every blank (code 32).
QString withoutBlanks(const QString &text);
// The part of the text before its first digit, or the whole text when it holds none.
QString beforeFirstDigit(const QString &text);

// The folder a game's setup recorded ("Installed Path"), with a trailing separator added unless
// it is empty or already ends in one.
QString installedFolder(Registry &registry, const QString &gameName);

// Whether a path names an existing file, without regard to letter case.
bool fileExists(const QString &path);

} // namespace GamePaths
