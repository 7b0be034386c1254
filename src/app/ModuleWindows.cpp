/*
 * Passes each request for a window on to a maker found in a shared library, which is opened on the
 * first request. Both makers go through open(), which keeps the library's maker once it has one;
 * on failure it warns and the caller gets nullptr instead of a window. A failure is not kept, so
 * the next request searches again.
 */
#include "app/ModuleWindows.h"

#include "common/MessageTable.h"
#include "common/Settings.h"
#include "platform/UserPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

ModuleWindows::ModuleWindows(const QString &executableDir) : m_executableDir(executableDir) {}

QStringList ModuleWindows::places(const QString &executableDir)
{
    const QDir dir(executableDir);
    return {QDir::cleanPath(dir.filePath(QStringLiteral(ZANTIX_WINDOWS_FILE))),
            QDir::cleanPath(
                dir.filePath(QStringLiteral(ZANTIX_WINDOWS_FROM_BIN "/" ZANTIX_WINDOWS_FILE)))};
}

LateWindows *ModuleWindows::open(UserPrompts &prompts, const MessageTable &messages)
{
    if (m_module)
        return m_module;
    const QStringList candidates = places(m_executableDir);
    QString reason;
    // The first candidate that is a file decides: if it fails to load, the search ends and a later
    // place is not tried.
    for (const QString &path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        // Every symbol bound now: a module that does not fit the program fails here, not in the
        // middle of a command. Never closed, its windows' code stays until the program ends.
        void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = QString::fromLocal8Bit(::dlerror());
            break;
        }
        using Entry = LateWindows *(*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, "zantix_late_windows"));
        m_module = entry ? entry() : nullptr;
        if (m_module)
            return m_module;
        // An entry that was found but returned nullptr leaves no loader error behind, so the path
        // itself serves as the reason.
        const char *error = ::dlerror();
        reason = error ? QString::fromLocal8Bit(error) : path;
        break;
    }
    // Still empty when no candidate was a file; the message then lists the places searched.
    if (reason.isEmpty())
        reason = QDir::toNativeSeparators(candidates.join(QStringLiteral("\n")));
    prompts.warning(messages.text(MessageTable::WindowModuleUnreadable) + u'\n' + reason);
    return nullptr;
}

LanguageEditor *ModuleWindows::newLanguageEditor(UserPrompts &prompts, Settings &settings,
                                                 QWidget *parent)
{
    LateWindows *module = open(prompts, settings.messages());
    return module ? module->newLanguageEditor(prompts, settings, parent) : nullptr;
}

ReportViewer *ModuleWindows::newReportPreview(const MessageTable &messages, UserPrompts &prompts,
                                              QWidget *parent)
{
    LateWindows *module = open(prompts, messages);
    return module ? module->newReportPreview(messages, prompts, parent) : nullptr;
}
