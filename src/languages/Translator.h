#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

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

    // Called by a window at the end of its construction: translates it from the file that the
    // window it is made over keeps (see ActiveLanguage), if any.
    static void translateNewWindow(QWidget *window);

    // A command the program keeps hidden until it works: a file may show and enable it.
    static void allowShowing(QObject *command);
};

// The file of the active language, kept as a child of the main window: dialogs made over that
// window later translate themselves from it.
class ActiveLanguage final : public QObject
{
    Q_OBJECT

public:
    explicit ActiveLanguage(QObject *owner);
    ~ActiveLanguage() override;

    void setFile(const LanguageFile &file);
    // nullptr while no language file has been applied.
    const LanguageFile *file() const { return m_file.get(); }

private:
    std::unique_ptr<const LanguageFile> m_file;
};
