#include "app/Startup.h"

#include "app/Settings.h"
#include "app/TFOblivionMain.h"
#include "descriptions/DescriptionController.h"
#include "games/GamesController.h"
#include "platform/ShellGui.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QLocale>

Startup::Startup() = default;

Startup::~Startup()
{
    m_window.reset();
    Settings::instance().clear();
}

bool Startup::run()
{
    QApplication::setApplicationName(QStringLiteral("ZANTIX_INI"));
    // Every number conversion of the program uses "." as its decimal separator.
    QLocale::setDefault(QLocale::c());

    Settings::instance().initialize(QCoreApplication::applicationFilePath());

    // A second copy ends at once, without a word.
    m_instance = std::make_unique<SingleInstance>(QApplication::applicationName());
    if (!m_instance->acquire())
        return false;

    ShellGui::install();
    m_window = std::make_unique<TFOblivionMain>();
    m_window->createSecondaryWindows();
    // Games list, known-games check and the start-up game choice, before the window shows.
    auto *games = new GamesController(*m_window);
    m_window->descriptionController()->connectGames(*games);
    games->runStartUp();
    m_window->show();
    return true;
}
