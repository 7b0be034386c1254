/*
 * Makes a chosen language active and brings the visible texts in line with it. The choice is set
 * first, then the language's file is applied to the existing windows and the message table, and
 * the hooks that refresh the main window run last. When no file can be read, those two hooks still
 * run.
 */
#include "languages/LanguageSwitch.h"

#include "common/QtTranslations.h"
#include "common/Settings.h"
#include "languages/LanguageFile.h"
#include "languages/Translator.h"

#include <QFileInfo>

LanguageSwitch::LanguageSwitch(Settings &settings, ActiveLanguage &active, Hooks hooks)
    : m_settings(settings), m_active(active), m_hooks(std::move(hooks))
{}

std::optional<LanguageFile> LanguageSwitch::readFile(const Settings &settings, int index)
{
    // An index outside the list gives an empty name, refused below.
    const QString name = settings.languages().languageFiles.value(index);
    const QString path = settings.languageDir() + name;
    // A record without a file name names the folder itself, which is no language file.
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return LanguageFile::read(path);
}

void LanguageSwitch::ApplyLanguage(int index, bool forced, std::optional<LanguageFile> read)
{
    const LanguageLists &languages = m_settings.languages();
    if (index != m_settings.langActive() || forced) {
        m_settings.setLangActive(quint8(index));
        m_settings.setActiveLanguageFile(languages.languageFiles.value(index));
        if (!read)
            read = readFile(m_settings, index);
        // A file that broke off is applied too, up to its fault; only an absent one skips this
        // block, and with it the writing of LangActive.
        if (read) {
            const LanguageFile &file = *read;
            Translator::translateWindows(file, Translator::existingWindows());
            m_active.setFile(file);
            m_settings.writeInt(SettingsTable::LangActive, index);
            QtTranslations::apply(languages.languageCodes.value(index));
            m_hooks.setLanguageButton(languages.languageCodes.value(index));
            // Without this item the current messages stay. Replacing them has to come before
            // refillValueKinds, which reads the table.
            if (const std::optional<QString> table =
                    file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx"))
                m_settings.messages().replaceEntries(messageEntriesFromText(*table));
        }
    }
    m_hooks.refreshCaption();
    m_hooks.refillValueKinds();
}

// Touches neither the settings nor the message table.
void LanguageSwitch::keepBuiltInTexts()
{
    m_hooks.refreshCaption();
    m_hooks.refillValueKinds();
}
