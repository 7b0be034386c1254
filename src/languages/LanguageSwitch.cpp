#include "languages/LanguageSwitch.h"

#include "common/QtTranslations.h"
#include "common/Settings.h"
#include "languages/LanguageFile.h"
#include "languages/Translator.h"

#include <QFileInfo>

LanguageSwitch::LanguageSwitch(Settings &settings, ActiveLanguage &active, Hooks hooks)
    : m_settings(settings), m_active(active), m_hooks(std::move(hooks))
{}

QString LanguageSwitch::languageFilePath(int index) const
{
    return m_settings.languageDir() + m_settings.languages().languageFiles.value(index);
}

void LanguageSwitch::ApplyLanguage(int index, bool forced)
{
    const LanguageLists &languages = m_settings.languages();
    if (index != m_settings.langActive() || forced) {
        m_settings.setLangActive(quint8(index));
        m_settings.setActiveLanguageFile(languages.languageFiles.value(index));
        const QString path = languageFilePath(index);
        // A record without a file name names the folder itself, which is no language file.
        if (!languages.languageFiles.value(index).isEmpty() && QFileInfo(path).isFile()) {
            const LanguageFile file = LanguageFile::read(path);
            Translator::translateWindows(file, Translator::existingWindows());
            m_active.setFile(file);
            m_settings.writeInt(SettingsTable::LangActive, index);
            QtTranslations::apply(languages.languageCodes.value(index));
            m_hooks.setLanguageButton(languages.languageCodes.value(index));
            if (const std::optional<QString> table =
                    file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx"))
                m_settings.messages().replaceEntries(messageEntriesFromText(*table));
        }
    }
    m_hooks.refreshCaption();
    m_hooks.refillValueKinds();
}

void LanguageSwitch::keepBuiltInTexts()
{
    m_hooks.refreshCaption();
    m_hooks.refillValueKinds();
}
