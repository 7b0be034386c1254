#pragma once

#include "platform/UserPrompts.h"

// The prompts a user sees: message boxes and the platform's file, font and colour dialogs.
class RealPrompts final : public UserPrompts
{
public:
    explicit RealPrompts(QWidget **parent) : m_parent(parent) {}

    void warning(const QString &text) override;
    bool question(const QString &text) override;
    Answer questionWithCancel(const QString &text) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    std::optional<QFont> font(const QFont &initial) override;
    std::optional<QColor> colour(const QColor &initial) override;
    int execDialog(QDialog &dialog) override;

private:
    QWidget **m_parent;
};
