#pragma once

#include <QString>
#include <functional>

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

    void ApplyLanguage(int index, bool forced);
    // What ApplyLanguage refreshes, with no file applied: the built-in texts stay. The active
    // language stays chosen, so choosing another one applies it.
    void keepBuiltInTexts();
    QString languageFilePath(int index) const;

private:
    Settings &m_settings;
    ActiveLanguage &m_active;
    Hooks m_hooks;
};
