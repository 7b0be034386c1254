#pragma once

#include "ScriptedPrompts.h"
#include "common/MessageTable.h"
#include "common/SessionState.h"
#include "common/Settings.h"
#include "document/DocumentFile.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// What the window hands a controller, made without the window: settings of a scratch program
// folder, scripted prompts, the session and the shown file.
struct ProgramParts
{
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<SessionState> session;
    std::unique_ptr<DocumentFile> file;

    // False when no scratch folder could be made. Anything the program folder must hold before
    // the settings read it goes in beforeSettings.
    bool make(const std::function<void(const QString &folder)> &beforeSettings = {})
    {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            return false;
        if (beforeSettings)
            beforeSettings(dir->path() + u'/');
        prompts = std::make_unique<ScriptedPrompts>();
        settings = std::make_unique<Settings>();
        settings->initialize(dir->filePath(QStringLiteral("zantix_ini")));
        session = std::make_unique<SessionState>();
        file = std::make_unique<DocumentFile>(*session, *prompts, *settings);
        return true;
    }

    QString path(const QString &relative) const { return dir->filePath(relative); }

    // A text only these settings hold, so that a message read from anywhere else shows.
    void setOwnMessage(MessageTable::Id id, const QString &text)
    {
        QStringList entries = settings->messages().entries();
        while (entries.size() <= id)
            entries.append(settings->messages().text(int(entries.size())));
        entries[id] = text;
        settings->messages().replaceEntries(entries);
    }

    // Ends with the parts the controllers took; what the prompt script found wrong, if anything.
    QString release()
    {
        file.reset();
        session.reset();
        const QString problems = prompts ? prompts->problems() : QString();
        prompts.reset();
        settings.reset();
        dir.reset();
        return problems;
    }
};
