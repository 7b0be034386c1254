#pragma once

#include "platform/Registry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class GamesList;
class MessageTable;

// A box the known-games check wants shown.
struct KnownGamePrompt
{
    enum class Kind
    {
        ConfigCorrection, // Yes/No: file name, ": ", CR, the path, CR, message 21
        // warning: file name, ": ", CR, the path looked for, CR, message 22, and the prefixes
        // searched, each on a line of its own
        ConfigMissing,
        // Yes/No: file name, ": ", CR, the path, CR, message 22, CR, message 49, the default
        // file and " ?"; a Yes copies the game's default file there and stores that path.
        ConfigFromDefault,
        ExeCorrection, // Yes/No: file name, " : ", CR, the path, CR, message 23
        // The game is installed in several places, none of them the entry's: which one? The
        // chosen executable goes into `path` before the answer is applied.
        ExeChoice,
        NoPersonalFolder, // confirmation with a single Yes button: message 34
    };
    Kind kind = Kind::ConfigMissing;
    int entry = -1;
    QString text;
    QString path;               // the corrected path a Yes stores
    QString defaultFile;        // ConfigFromDefault: the game's default file
    QList<GameInstall> choices; // ExeChoice: the installs, the one a single look-up picks first
    bool asksYesNo() const
    {
        return kind == Kind::ConfigCorrection || kind == Kind::ExeCorrection ||
               kind == Kind::ConfigFromDefault || kind == Kind::ExeChoice;
    }
};

// The check of one entry that names a known game.
struct KnownGameCheck
{
    int entry = -1;
    QString knownName;                     // "OBLIVION", "MORROWIND" or "FALLOUT 3"
    std::optional<KnownGamePrompt> config; // only when the entry's configuration file is missing
    // The run-game allowed flag: whether the executable the check works out exists.
    bool runGameAllowed = false;
    std::optional<KnownGamePrompt> executable;
};

// What accepting a correction did.
struct KnownGameAnswer
{
    bool written = false;       // the entry was written to the games list file
    QString error;              // why it was not
    QString currentExePath;     // CurrentExePath after the write (the entry's executable)
    bool createdConfig = false; // the configuration file was made from the default file
};

// Oblivion, Morrowind and Fallout 3: where their setups put the configuration file and the
// executable, compared with the entries of the games list, with the corrections to offer.
class KnownGames
{
public:
    // "OBLIVION", "MORROWIND", "FALLOUT 3".
    static const QStringList &names();
    // The names, each followed by CR LF.
    static QString textForm();
    // The known name an entry's name stands for: the first that contains it upper-cased; empty
    // when the name is empty or part of no known name.
    static QString knownNameFor(const QString &gameName);

    KnownGames(GamesList &games, Registry &registry, const MessageTable &messages);

    // The check of entry `index`; none when it is no known game or there is no such entry.
    // Nothing is changed until an answer is applied.
    std::optional<KnownGameCheck> check(int index) const;

    // Start-up: message 34's prompt when PersonalDir is empty (then no entry is examined);
    // none when every entry is to be checked.
    std::optional<KnownGamePrompt> startupNotice() const;

    // The default configuration file beside the executable of the known game of entry `index`
    // ("Oblivion_default.ini"), as the disk spells it; empty when there is none. The game makes
    // its configuration file from it on its first start.
    QString defaultConfigFile(int index) const;

    // Every install of the known game an entry names; none for other entries.
    QList<GameInstall> installsOf(int index) const;

    // A Yes to a correction, or a choice made: stores the path in the entry and writes the entry
    // with the key "EXE". Other prompts change nothing.
    KnownGameAnswer accept(const KnownGamePrompt &prompt);

private:
    // The documents folder of the prefix a game is installed in, else PersonalDir.
    QString personalDirFor(const QString &registryName) const;

    GamesList &m_games;
    Registry &m_registry;
    const MessageTable &m_messages;
};
