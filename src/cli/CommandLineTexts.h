#pragma once

#include <QString>
#include <QStringList>

// The command line's own texts, in English or Polish by the terminal's locale: the command line
// reads no settings, so the interface language is not known to it.
class CommandLineTexts
{
public:
    enum Id
    {
        Usage,
        NoSuchFile,
        UnknownOption,
        OneCommand,
        NoCommand,
        WrongArguments,
        JsonNotHere,
        NoKey,
        NoSection,
        NothingToRemove,
        ReadOnly,
        EmptyKey,
        BracketInSection,
        NulInEntry,
        NameTooLong,
        WouldReadAsUtf16,
        None,
        TryHelp,
        Count
    };

    // From LC_ALL, LC_MESSAGES or LANG, the first one set: Polish for "pl", else English.
    static bool polishFromEnvironment();

    explicit CommandLineTexts(bool polish) : m_polish(polish) {}
    bool isPolish() const { return m_polish; }
    // %1, %2... are replaced by the arguments in order.
    QString text(Id id, const QStringList &arguments = {}) const;

private:
    bool m_polish;
};
