/*
 * Routes Shell::openAddress() through QDesktopServices once install() has been called.
 */
#include "platform/ShellGui.h"

#include "platform/Shell.h"

#include <QDesktopServices>

void ShellGui::install()
{
    Shell::setAddressOpener([](const QUrl &address) { return QDesktopServices::openUrl(address); });
}
