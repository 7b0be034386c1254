#pragma once

#include "common/MessageTable.h"
#include "platform/ProfileFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One entry of the settings file: where it stands and what a missing or unreadable value means.
struct IntSetting
{
    const char *section;
    const char *key;
    int defaultValue;
};

struct TextSetting
{
    const char *section;
    const char *key;
    const char16_t *defaultValue;
};

// Every entry of the settings file, defined once.
namespace SettingsTable {
inline constexpr IntSetting ActiveGame{"Main", "ActiveGame", 0};
inline constexpr IntSetting VerLangActive{"Main", "VerLangActive", 1};
inline constexpr IntSetting LangActive{"Main", "LangActive", 0};
inline constexpr const char *LanguageSection = "Language";
inline constexpr const char *LanguageKeyPrefix = "Language_";
inline constexpr TextSetting FirstLanguage{
    "Language", "Language_0", u"PLK;polski;polish.xml;Opis klucza - popraw lub wyczyść"};
// Written beside FirstLanguage only when there was no settings file yet.
inline constexpr TextSetting EnglishLanguage{
    "Language", "Language_1", u"ENU;English;english.xml;Key description - edit or clear"};
// The main window's size and position; a missing value leaves the window's own.
inline constexpr IntSetting WindowHeight{"FOblivionMain", "Height", 0};
inline constexpr IntSetting WindowLeft{"FOblivionMain", "Left", 0};
inline constexpr IntSetting WindowTop{"FOblivionMain", "Top", 0};
inline constexpr IntSetting WindowWidth{"FOblivionMain", "Width", 0};
inline constexpr IntSetting DescriptionHeight{"FOblivionMain", "RPG22_Height", 0};
} // namespace SettingsTable

// The fields of one language record "code;name;file[;description text]".
struct LanguageFields
{
    QString code;
    QString name;
    QString file;
    QString descriptionText;
};

// The language records as five parallel lists, one entry per record in settings-file order.
struct LanguageLists
{
    QStringList languageKeys;
    QStringList languageCodes;
    QStringList languageNames;
    QStringList languageFiles;
    QStringList languageDescriptionTexts;

    int count() const { return int(languageKeys.size()); }
    void append(const QString &key, const LanguageFields &fields);
    void removeAt(int index);
    void clear();
};

struct WindowGeometry
{
    std::optional<int> height;
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> descriptionHeight;
};

// The program-wide values, the message table, the language lists and the settings file.
// Texts of the settings file are stored in the interface code page.
class Settings
{
public:
    // The program's one instance; tests make their own.
    static Settings &instance();
    static QString defaultDescriptionText();
    static LanguageFields parseLanguageRecord(QStringView record);

    Settings();

    // Start-up, before any window exists. userDataDir is where the program keeps its files when
    // the executable's folder is not writable (empty: the per-user application data folder).
    // uiLanguage is the system's first interface language ("pl-PL", "en-US"); on the first start
    // it chooses between the Polish and the English record.
    void initialize(const QString &executablePath, const QString &userDataDir = QString(),
                    const QString &uiLanguage = QStringLiteral("pl"));
    // Tear-down at program end.
    void clear();

    const QString &programDir() const { return m_programDir; }
    const QString &settingsPath() const { return m_settingsPath; }
    // ActiveGame as the settings file holds it; the run's active game is the session's.
    int activeGame() const { return m_activeGame; }
    int verLangActive() const { return m_verLangActive; }
    quint8 langActive() const { return m_langActive; }
    void setLangActive(quint8 index) { m_langActive = index; }
    const QString &activeLanguageFile() const { return m_activeLanguageFile; }
    void setActiveLanguageFile(const QString &file) { m_activeLanguageFile = file; }
    const QString &reportBaseName() const { return m_reportBaseName; }
    QString languageDir() const { return m_programDir + QStringLiteral("LANGUAGE/"); }
    // The shipped descriptions a new description table starts with.
    QString descriptionsDir() const { return m_programDir + QStringLiteral("DESCRIPTIONS/"); }

    LanguageLists &languages() { return m_languages; }
    const LanguageLists &languages() const { return m_languages; }
    MessageTable &messages() { return m_messages; }
    const MessageTable &messages() const { return m_messages; }
    ProfileFile &file() { return m_file; }

    // Reads of the settings file; a missing value, or one that is no integer, reads the default.
    int readInt(const IntSetting &setting) const;
    QString readText(const char *section, QStringView key, const QString &defaultValue) const;

    // Writes go to the file at once; false and errorString() when the file cannot be written.
    bool writeInt(const IntSetting &setting, int value);
    bool writeText(const char *section, QStringView key, const QString &value);
    bool removeKey(const char *section, QStringView key);
    // Keeps the index and stores it, as the main window does when it closes.
    bool writeActiveGame(int index);

    WindowGeometry readWindowGeometry() const;
    // Stores the values that are set; the others stay as the file has them.
    bool writeWindowGeometry(const WindowGeometry &geometry);

    const QString &errorString() const { return m_file.errorString(); }

private:
    void choosePlaces(const QString &executablePath, const QString &userDataDir);
    int readOrComplete(const IntSetting &setting);
    int readSettings(const QString &uiLanguage);
    std::optional<int> readStoredInt(const IntSetting &setting) const;

    QString m_programDir;
    QString m_settingsPath;
    int m_activeGame = 0;
    int m_verLangActive = 1;
    quint8 m_langActive = 0;
    QString m_activeLanguageFile;
    QString m_reportBaseName;
    LanguageLists m_languages;
    MessageTable m_messages;
    ProfileFile m_file;
};
