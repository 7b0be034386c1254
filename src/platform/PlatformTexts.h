#pragma once

#include <QString>
#include <functional>

// The reasons the platform stand-ins give in words of their own. The program hands in the texts
// of the interface language; until it does, they are the built-in Polish ones.
namespace PlatformTexts {

enum class Reason
{
    NotAFile,
    SectionNotRenamed,
    LineBreakInEntry,
    EqualsInKeyName,
    KeyStartsSection,
    KeyStartsComment,
    LockNotPermitted,
    LockNotMade,
};

QString text(Reason reason);
// Asked at every text, so a change of language reaches the next reason at once.
void setLookup(std::function<QString(Reason)> lookup);

} // namespace PlatformTexts
