/*
 * Gives the wording of each reason, from the installed lookup when it has an answer and otherwise
 * from the built-in Polish texts.
 */
#include "platform/PlatformTexts.h"

namespace PlatformTexts {

namespace {

// A static inside a function is made at first use, so it is ready even for calls during static
// initialisation.
std::function<QString(Reason)> &lookup()
{
    static std::function<QString(Reason)> installed;
    return installed;
}

QString builtIn(Reason reason)
{
    switch (reason) {
    case Reason::NotAFile:
        return QStringLiteral("to nie jest zwykły plik");
    case Reason::SectionNotRenamed:
        return QStringLiteral("brak sekcji do zmiany nazwy albo ta nazwa jest zajęta");
    case Reason::LineBreakInEntry:
        return QStringLiteral("znak końca linii w nazwie lub wartości");
    case Reason::EqualsInKeyName:
        return QStringLiteral("znak \"=\" w nazwie klucza");
    case Reason::KeyStartsSection:
        return QStringLiteral("nazwa klucza zaczynająca się od \"[\" rozpoczęłaby sekcję");
    case Reason::KeyStartsComment:
        return QStringLiteral("nazwa klucza zaczynająca się od \";\" byłaby komentarzem");
    case Reason::LockNotPermitted:
        return QStringLiteral("brak uprawnień do utworzenia pliku blokady");
    case Reason::LockNotMade:
        return QStringLiteral("nie można utworzyć pliku blokady");
    }
    return {};
}

} // namespace

QString text(Reason reason)
{
    // Calling an empty std::function throws, hence the test first. An empty answer falls back to
    // the built-in text.
    const QString given = lookup() ? lookup()(reason) : QString();
    return given.isEmpty() ? builtIn(reason) : given;
}

// Installing an empty function brings the built-in texts back.
void setLookup(std::function<QString(Reason)> installed)
{
    lookup() = std::move(installed);
}

} // namespace PlatformTexts
