#pragma once

#include "platform/UserPrompts.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

// Answers the program's prompts from a script that a test writes in advance. A prompt that the
// script does not expect at that point is recorded as a failure (and answered as cancelled).
class ScriptedPrompts final : public UserPrompts
{
public:
    enum class Kind
    {
        Warning,
        Question,
        OpenFile,
        SaveFile,
        Font,
        Colour,
        Dialog
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;

    ScriptedPrompts &expectWarning(const QString &textContains = {});
    ScriptedPrompts &answerQuestion(bool yes, const QString &textContains = {});
    // A Yes/No/Cancel question; a Yes/No one answered here is a failure.
    ScriptedPrompts &answerQuestion(Answer answer, const QString &textContains = {});
    ScriptedPrompts &answerOpenFile(const QString &path); // empty: cancelled
    ScriptedPrompts &answerSaveFile(const QString &path);
    ScriptedPrompts &answerFont(const std::optional<QFont> &font);
    ScriptedPrompts &answerColour(const std::optional<QColor> &colour);
    ScriptedPrompts &answerDialog(int resultCode, const QString &objectName = {});

    // Fills a dialog's fields, as the user would, before its scripted answer closes it.
    std::function<void(QDialog &)> fillDialog;

    // Empty when every prompt came as scripted and the whole script was used.
    QString problems() const;
    QStringList shownTexts() const { return m_shown; }
    QList<FileDialogRequest> fileRequests() const { return m_fileRequests; }

    void warning(const QString &text) override;
    bool question(const QString &text) override;
    Answer questionWithCancel(const QString &text) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    std::optional<QFont> font(const QFont &initial) override;
    std::optional<QColor> colour(const QColor &initial) override;
    int execDialog(QDialog &dialog) override;

private:
    struct Step
    {
        Kind kind;
        QString match;
        QVariant answer;
    };
    bool take(Kind kind, const QString &text, Step *step);

    QList<Step> m_script;
    QStringList m_problems;
    QStringList m_shown;
    QList<FileDialogRequest> m_fileRequests;
};
