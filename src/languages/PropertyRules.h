#pragma once

#include <QRect>
#include <QString>
#include <optional>

struct LanguageElement;
class QObject;
class QWidget;

// What a language file may set on one control, and how it reads the values it sets: captions,
// hints, texts of labels and buttons, Qt's text properties, a label's alignment, keys no other
// command uses, readable fonts, and showing the commands the program lets a file show.
// Everything else a file names is skipped.
namespace PropertyRules {

// One attribute of a control's element.
void setProperty(QObject *object, const QString &name, const QString &value);
// A label keeps a picture or link of its own; a control sized to its text fits the new one.
void setCaption(QObject *object, const QString &text);
void setFont(QWidget *widget, const LanguageElement &element);
// What the user types is never a translation: input controls take no text, lines or limits.
bool isInputControl(const QObject *object);
void allowShowing(QObject *command);

bool isNamed(const QString &name, QStringView other);
std::optional<int> parseInt(const QString &value);
QRect screenArea(const QWidget *widget);

} // namespace PropertyRules
