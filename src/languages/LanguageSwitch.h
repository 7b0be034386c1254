#pragma once

#include "languages/LanguageFile.h"

#include <QString>
#include <functional>
#include <optional>

class ActiveLanguage;
class Settings;

// Makes a language of the language list active: translates the windows from its file, keeps it
// for the windows made later, rebuilds the message table and refreshes the texts the program sets
// itself.
class LanguageSwitch
{
public:
    // What the main window lends: the language button's caption, its own caption (state code 0)
    // and the key editor's value-kind list, refilled from the message table.
    struct Hooks
    {
        std::function<void(const QString &code)> setLanguageButton = [](const QString &) {
        };
        std::function<void()> refreshCaption = [] {
        };
        std::function<void()> refillValueKinds = [] {
        };
    };

    LanguageSwitch(Settings &settings, ActiveLanguage &active, Hooks hooks);

    // read: the file of that language, read beforehand with readFile(); otherwise it is read here.
    void ApplyLanguage(int index, bool forced, std::optional<LanguageFile> read = std::nullopt);
    // The file of a language of the list, when the list names one that is there.
    static std::optional<LanguageFile> readFile(const Settings &settings, int index);
    // What ApplyLanguage refreshes, with no file applied: the built-in texts stay. The active
    // language stays chosen, so choosing another one applies it.
    void keepBuiltInTexts();

private:
    Settings &m_settings;
    ActiveLanguage &m_active;
    Hooks m_hooks;
};
