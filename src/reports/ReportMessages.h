#pragma once

#include <QString>

// The message texts the report windows show; the main window hands in those of the active
// language's message table.
struct ReportMessages
{
    QString fileExists = QStringLiteral("Ten plik istnieje - nadpisać ?");
    QString notWritten = QStringLiteral("Pliku nie zapisano !");
    QString templateUnreadable = QStringLiteral("Nie można odczytać szablonu raportu !");
    // Before a blank and the template's path.
    QString templateMissing = QStringLiteral("Brak szablonu raportu dla tego języka:");
    QString notPrinted = QStringLiteral("Nie można drukować !");
    // Before a blank and the text looked for.
    QString notFound = QStringLiteral("Nie znaleziono:");
};
