#pragma once

#include "common/Settings.h"

#include <QRect>
#include <QString>

class QDialog;

// What the language commands ask of the language dialog. The dialog lives in the program's
// window module, which the program opens when first needed, so it is reached only by these
// virtual calls.
class LanguageEditor
{
public:
    virtual QDialog &dialog() = 0;
    virtual void prepareAdd() = 0;
    virtual void prepareView(const LanguageFields &fields, const QString &path) = 0;
    // Covers the given area of the main window.
    virtual void placeOver(const QRect &area) = 0;
    // The record as typed: name, code, description text and the translation file's name.
    virtual LanguageFields typedFields() const = 0;
    // Unsaved editor changes: asks before they are dropped; true when there are none left.
    virtual bool mayDropEditorChanges() = 0;

protected:
    LanguageEditor() = default;
    ~LanguageEditor() = default;
    LanguageEditor(const LanguageEditor &) = default;
    LanguageEditor &operator=(const LanguageEditor &) = default;
};
