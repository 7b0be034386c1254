#include "app/Settings.h"
#include "app/TFOblivionMain.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZANTIX_INI"));
    // Every number conversion of the program uses "." as its decimal separator.
    QLocale::setDefault(QLocale::c());

    Settings::instance().initialize(QCoreApplication::applicationFilePath());

    // A second copy ends at once, without a word.
    SingleInstance instance(QApplication::applicationName());
    if (!instance.acquire())
        return 0;

    TFOblivionMain window;
    window.createSecondaryWindows();
    window.show();
    return app.exec();
}
