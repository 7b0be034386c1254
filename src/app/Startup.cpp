#include "app/Startup.h"

#include "app/FontWarmUp.h"
#include "app/ModuleWindows.h"
#include "app/TFOblivionMain.h"
#include "common/LazyIcon.h"
#include "common/QtTranslations.h"
#include "common/Settings.h"
#include "games/GamesController.h"
#include "languages/LanguageSwitch.h"
#include "platform/HandOver.h"
#include "platform/ShellGui.h"
#include "platform/SingleInstance.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

namespace {

// Files handed over while the start-up asks its questions; each replaces the one before.
constexpr qsizetype kHeldDuringStartUp = 16;

} // namespace

Startup::Startup(FontWarmUp *fonts) : m_fonts(fonts) {}

Startup::~Startup()
{
    m_handOver.reset();
    m_window.reset();
    Settings::instance().clear();
}

bool Startup::run()
{
    QApplication::setApplicationName(QStringLiteral("ZANTIX_INI"));
    // Every number conversion of the program uses "." as its decimal separator.
    QLocale::setDefault(QLocale::c());

    Settings &settings = Settings::instance();
    settings.initialize(QCoreApplication::applicationFilePath(), QString(),
                        QLocale::system().uiLanguages().value(0));
    // A language file that locks the user out is undone by a start with the built-in texts.
    const bool builtInTexts = startsWithBuiltInTexts(QCoreApplication::arguments());
    // Qt's own buttons and dialogs speak the interface language from the first box on.
    QtTranslations::apply(builtInTexts
                              ? QStringLiteral("pl")
                              : settings.languages().languageCodes.value(settings.langActive()));

    // A second copy ends at once, without a word; a file it was started with opens in the copy
    // that runs.
    const QString file = fileToOpen(QCoreApplication::arguments());
    m_instance = std::make_unique<SingleInstance>(QApplication::applicationName());
    const SingleInstance::Result lock = m_instance->acquire();
    if (lock == SingleInstance::Result::HeldByAnotherCopy) {
        if (!file.isEmpty() && !HandOver::send(m_instance->socketPath(), file)) {
            m_handOverFailed = true;
            const QString why = settings.messages().text(MessageTable::NotHandedOver) + u' ' +
                                QDir::toNativeSeparators(file) + u'\n';
            std::fputs(why.toLocal8Bit().constData(), stderr);
        }
        return false;
    }
    // A lock that cannot be made is no other copy: the program runs and says why it could not
    // make sure it is the only one.
    if (lock == SingleInstance::Result::Unavailable)
        UserPrompts::instance().warning(
            settings.messages().text(MessageTable::SingleCopyUnchecked) + u'\r' +
            m_instance->errorString());

    // Listening from here on, a second start finds this copy even while it asks its start-up
    // questions. Without the socket a second start says it could not hand its file over.
    m_handOver = std::make_unique<HandOver>();
    if (lock == SingleInstance::Result::Acquired)
        m_handOver->listen(m_instance->socketPath());
    // Only a file that is there is taken; the second start says so of any other, and of any
    // beyond the few a start-up keeps for after its questions.
    m_handOver->setAcceptor([](const QString &path) { return QFileInfo(path).isFile(); });
    m_handOver->hold(kHeldDuringStartUp);

    ShellGui::install();
    QApplication::setStyle(new LazyIconStyle);
    m_windows = std::make_unique<ModuleWindows>(QCoreApplication::applicationDirPath());
    m_window = buildMainWindow(*m_windows, GamesController::systemRoots(Settings::instance()), {},
                               builtInTexts, [this] {
                                   if (m_fonts)
                                       m_fonts->wait();
                               });
    m_window->show();
    // Files handed over while the start-up asked its questions open after it, the last one shown.
    // Connected first: opening them may ask, and files handed meanwhile open too.
    const QStringList handed = m_handOver->release();
    QObject::connect(m_handOver.get(), &HandOver::fileReceived, m_window.get(),
                     &TFOblivionMain::openHandedFile);
    for (const QString &path : handed)
        if (path != file)
            m_window->openHandedFile(path);
    if (!file.isEmpty())
        m_window->openFile(file);
    return true;
}

std::unique_ptr<TFOblivionMain> Startup::buildMainWindow(LateWindows &windows,
                                                         const RegistryRoots &roots,
                                                         GameLauncher::Starter starter,
                                                         bool builtInTexts,
                                                         const std::function<void()> &beforeText)
{
    const Settings &settings = Settings::instance();
    // Read before the window is built: it waits for the fonts before its first text anyway.
    std::optional<LanguageFile> language;
    if (!builtInTexts)
        language = LanguageSwitch::readFile(settings, settings.langActive());
    auto window = std::make_unique<TFOblivionMain>(windows, nullptr, beforeText);
    // Before the known-games questions, which read the message table.
    if (builtInTexts)
        window->languageSwitch().keepBuiltInTexts();
    else
        window->languageSwitch().ApplyLanguage(settings.langActive(), true, std::move(language));
    // Games list, known-games check and the start-up game choice, before the window shows.
    window->createGamesController(roots, std::move(starter))->runStartUp();
    return window;
}

QString Startup::fileToOpen(const QStringList &arguments)
{
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(u'-')))
            continue;
        return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    }
    return {};
}

bool Startup::startsWithBuiltInTexts(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != u"--"; ++i) {
        if (arguments.at(i) == u"--default-language")
            return true;
    }
    return false;
}
