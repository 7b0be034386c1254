#pragma once

#include "app/LinkedWindows.h"
#include "app/TFOblivionMain.h"
#include "descriptions/DescriptionController.h"
#include "games/GamesController.h"
#include "languages/LanguageController.h"
#include "platform/Registry.h"
#include "reports/ReportController.h"
#include "reports/TFRaporty.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QWidget>
#include <memory>

// Every window of the program, built before any language is applied. Settings must be
// initialised first.
struct ProgramWindows
{
    LinkedWindows windows;
    std::unique_ptr<TFOblivionMain> main;

    explicit ProgramWindows(const QString &scratchDir)
    {
        main = std::make_unique<TFOblivionMain>(windows);
        RegistryRoots roots;
        roots.home = scratchDir;
        roots.environment = QProcessEnvironment();
        roots.documentsFolder = scratchDir;
        // Each dialog through the one path the program builds it by when first opened.
        main->aboutBox();
        main->closeDialog();
        main->languageController()->editor();
        main->reportController()->reports().preview();
        main->descriptionController()->backupDialog();
        GamesController *games =
            main->createGamesController(roots, [](const LaunchPlan &, QString *) { return false; });
        games->dialog();
        games->installChoice();
    }

    // The main window first, then the others in the order they were made; a dialog's own
    // dialogs (the language editor's find and replace) are windows too.
    QList<QWidget *> all() const
    {
        QList<QWidget *> windows{main.get()};
        for (QWidget *child : main->findChildren<QWidget *>()) {
            if (child->isWindow() && child->windowType() != Qt::Popup)
                windows.append(child);
        }
        return windows;
    }
};
