#pragma once

#include <QList>
#include <QString>

struct LanguageElement;
class LanguageFile;
class QObject;
class QWidget;

// Applies a language file to live windows. Windows and controls are found by their object
// names, without regard to letter case; every control and menu item of a window is named
// directly inside the window's element, whatever panel it sits on. A language file comes from
// anyone, so it sets only what a translation needs: captions, hints, titles, texts of labels and
// buttons, list items, columns, status panels, readable fonts and keys no other command uses. It
// never types into an input control, limits one, hides or disables a control, or sets a name,
// a file to open or a program to run.
class Translator
{
public:
    // The windows a translation reaches: every top-level window but menus and tool tips.
    static QList<QWidget *> existingWindows();
    static void translateWindows(const LanguageFile &file, const QList<QWidget *> &windows);
    static void translateWindow(const LanguageFile &file, QWidget *window);

    // The file of the active language, which windows made later translate themselves from.
    static void setActiveFile(const LanguageFile &file);
    static void clearActiveFile();
    // Called by a window at the end of its construction.
    static void translateNewWindow(QWidget *window);

    // A command the program keeps hidden until it works: a file may show and enable it.
    static void allowShowing(QObject *command);
};
