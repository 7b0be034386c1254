#include "app/Startup.h"

#include "app/TFOblivionMain.h"
#include "common/QtTranslations.h"
#include "common/Settings.h"
#include "games/GamesController.h"
#include "languages/LanguageSwitch.h"
#include "languages/Translator.h"
#include "platform/ShellGui.h"
#include "platform/SingleInstance.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QLocale>

Startup::Startup() = default;

Startup::~Startup()
{
    m_window.reset();
    Translator::clearActiveFile();
    Settings::instance().clear();
}

bool Startup::run()
{
    QApplication::setApplicationName(QStringLiteral("ZANTIX_INI"));
    // Every number conversion of the program uses "." as its decimal separator.
    QLocale::setDefault(QLocale::c());

    Settings &settings = Settings::instance();
    settings.initialize(QCoreApplication::applicationFilePath());
    // Qt's own buttons and dialogs speak the interface language from the first box on.
    QtTranslations::apply(settings.languages().languageCodes.value(settings.langActive()));

    // A second copy ends at once, without a word.
    m_instance = std::make_unique<SingleInstance>(QApplication::applicationName());
    const SingleInstance::Result lock = m_instance->acquire();
    if (lock == SingleInstance::Result::HeldByAnotherCopy)
        return false;
    // A lock that cannot be made is no other copy: the program runs and says why it could not
    // make sure it is the only one.
    if (lock == SingleInstance::Result::Unavailable)
        UserPrompts::instance().warning(
            QStringLiteral("Nie można sprawdzić, czy program nie działa już w innej kopii.\r") +
            m_instance->errorString());

    ShellGui::install();
    m_window = std::make_unique<TFOblivionMain>();
    // Before the known-games questions, which read the message table.
    m_window->languageSwitch().ApplyLanguage(Settings::instance().langActive(), true);
    // Games list, known-games check and the start-up game choice, before the window shows.
    m_window->createGamesController()->runStartUp();
    m_window->show();
    return true;
}
