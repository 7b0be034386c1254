/*
 * Builds a modal question with two labels and three buttons, each of which closes the dialog with
 * its own Choice code. The constructor does all the work, and the caller learns the answer from
 * the result of exec().
 */
#include "app/TZAnulujClose.h"

#include "languages/Translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TZAnulujClose::TZAnulujClose(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZAnulujClose"));
    setWindowTitle(QStringLiteral("Zapomiany zapis ?"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *first = new QLabel(QStringLiteral("Zmiany w pliku INI nie zostały zapisane!"), this);
    first->setObjectName(QStringLiteral("Label1"));
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    auto *second = new QLabel(QStringLiteral("Czy na pewno chcesz zakończyć pracę?"), this);
    second->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(first);
    layout->addWidget(second);

    auto *buttons = new QHBoxLayout;
    auto addButton = [&](const char *name, const QString &caption, int code) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
        // The slot copies code because it runs after addButton has returned. Clicking BZakoncz
        // calls done(11), so exec() returns Quit.
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        return button;
    };
    addButton("BZapiszZakoncz", QStringLiteral("Zapisz zmiany i zakończ"), SaveAndQuit);
    addButton("BZakoncz", QStringLiteral("Zakończ"), Quit);
    QPushButton *cancel = addButton("BAnuluj", QStringLiteral("Anuluj"), Cancel);
    // Without an explicit default, QDialog would take the first auto-default button,
    // BZapiszZakoncz.
    cancel->setDefault(true);
    layout->addLayout(buttons);
    // Called last, when the title, labels and buttons exist with their object names and captions.
    Translator::translateNewWindow(this);
}
