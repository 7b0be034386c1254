#pragma once

#include <QString>

// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the interface
// language, from the translations installed with Qt.
namespace QtTranslations {

// The Qt locale name a language code of the language list stands for: "PLK" -> "pl",
// "PTB" -> "pt_BR"; a locale name ("pl", "de_DE") is taken as it is. Empty for an empty code.
QString localeFor(const QString &languageCode);

// Replaces Qt's texts by those of the language; English, or a language Qt has no translation
// of, gets Qt's built-in English. True when a translation was loaded.
bool apply(const QString &languageCode);

// The locale of the translation in use; empty when Qt speaks its built-in English.
QString activeLocale();

} // namespace QtTranslations
