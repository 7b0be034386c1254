#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

struct FileDialogRequest
{
    QString title;
    QString directory;
    QString fileName;      // proposed name (save dialog)
    QStringList filters;   // "Pliki INI (*.ini)", ...; the first is selected
    QString defaultSuffix; // without the dot
};

// Every modal question of the program goes through this interface, so tests can answer them.
class UserPrompts
{
public:
    virtual ~UserPrompts();

    // Warning sign and one OK button.
    virtual void warning(const QString &text) = 0;
    // Yes/No confirmation; true for Yes.
    virtual bool question(const QString &text) = 0;
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };
    // Yes/No/Cancel, for a question the command can still be given up at. Prompts that offer
    // no Cancel answer it as question() does.
    virtual Answer questionWithCancel(const QString &text);
    // A file to open or to write; empty when the user cancels.
    virtual QString openFileName(const FileDialogRequest &request) = 0;
    virtual QString saveFileName(const FileDialogRequest &request) = 0;
    virtual std::optional<QFont> font(const QFont &initial) = 0;
    virtual std::optional<QColor> colour(const QColor &initial) = 0;
    // Shows one of the program's own modal windows; returns its result code.
    virtual int execDialog(QDialog &dialog) = 0;

    // The prompts in force; the real ones unless a test installed its own.
    static UserPrompts &instance();
    // Does not take ownership; nullptr restores the real prompts.
    static void install(UserPrompts *prompts);
    // Parent window of the real dialogs.
    static void setParentWindow(QWidget *window);
};
