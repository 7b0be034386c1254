#pragma once

class QLabel;
class QWidget;

// What a screen reader says of the window's labels and panels.
namespace AccessibleTexts {

// A label that shows a value (a path, a line number, a key): its text is read as its name, its
// caption (the accessible name the window or a language file gives it) as its description.
void readTextAsName(QLabel *label);

// A panel is named by the text of its title strip, whatever language that text is in.
void nameAfter(QWidget *widget, QLabel *title);

// A widget whose own interface reads something else (a tool bar its object's title) is named
// by its accessible name, as the window or a language file sets it.
void nameByAccessibleName(QWidget *widget);

} // namespace AccessibleTexts
