#pragma once

#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>

// A text as the program stores it: in the interface code page.
inline QByteArray cp(const QString &text)
{
    return CodePage::encode(text);
}
