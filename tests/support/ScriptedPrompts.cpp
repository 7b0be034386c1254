/*
 * Answers the program's prompts from a queue of steps prepared by a test, without running a
 * dialog. The expect and answer methods append steps and return the object, so calls chain in the
 * order the prompts should come. Each prompt method goes through take(), which checks the prompt
 * against the front step and hands over its answer. Mismatches don't stop the run: they collect as
 * texts, and problems() reports them together with the steps left over.
 */
#include "ScriptedPrompts.h"

#include <QDialog>

namespace {

QString kindName(ScriptedPrompts::Kind kind)
{
    switch (kind) {
    case ScriptedPrompts::Kind::Warning:
        return QStringLiteral("warning");
    case ScriptedPrompts::Kind::Question:
        return QStringLiteral("question");
    case ScriptedPrompts::Kind::OpenFile:
        return QStringLiteral("open dialog");
    case ScriptedPrompts::Kind::SaveFile:
        return QStringLiteral("save dialog");
    case ScriptedPrompts::Kind::Font:
        return QStringLiteral("font dialog");
    case ScriptedPrompts::Kind::Colour:
        return QStringLiteral("colour dialog");
    case ScriptedPrompts::Kind::Dialog:
        return QStringLiteral("dialog");
    }
    return {};
}

// Marks an answer to a Yes/No/Cancel question among the scripted ones.
constexpr int kCancelable = 100;

} // namespace

ScriptedPrompts::ScriptedPrompts()
{
    UserPrompts::install(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    // A script made after this one stays installed.
    if (&UserPrompts::instance() == this)
        UserPrompts::install(nullptr);
}

ScriptedPrompts &ScriptedPrompts::expectWarning(const QString &textContains)
{
    m_script.append({Kind::Warning, textContains, {}});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerQuestion(bool yes, const QString &textContains)
{
    m_script.append({Kind::Question, textContains, yes});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerQuestion(Answer answer, const QString &textContains)
{
    // Stored as an int, where the Yes/No overload stores a bool; the type tells them apart later.
    // An Answer of value 1 becomes 101, and questionWithCancel() takes the 100 off again.
    m_script.append({Kind::Question, textContains, QVariant::fromValue(int(answer) + kCancelable)});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerOpenFile(const QString &path)
{
    m_script.append({Kind::OpenFile, {}, path});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerSaveFile(const QString &path)
{
    m_script.append({Kind::SaveFile, {}, path});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerFont(const std::optional<QFont> &font)
{
    // An empty optional becomes an invalid QVariant, which font() turns back into no choice.
    m_script.append({Kind::Font, {}, font ? QVariant::fromValue(*font) : QVariant()});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerColour(const std::optional<QColor> &colour)
{
    m_script.append({Kind::Colour, {}, colour ? QVariant::fromValue(*colour) : QVariant()});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerDialog(int resultCode, const QString &objectName)
{
    m_script.append({Kind::Dialog, objectName, resultCode});
    return *this;
}

// Steps still queued count as problems too, so an empty result means the script was used up
// without a mismatch.
QString ScriptedPrompts::problems() const
{
    QStringList all = m_problems;
    for (const Step &step : m_script)
        all.append(QStringLiteral("expected %1 never came").arg(kindName(step.kind)));
    return all.join(QStringLiteral("; "));
}

// Uses up the front step only when its kind fits. On a false return that step stays queued and
// *step is untouched, so one prompt that never comes can also make later prompts of other kinds
// fail.
bool ScriptedPrompts::take(Kind kind, const QString &text, Step *step)
{
    // Recorded before the checks, so unexpected prompts are listed too.
    m_shown.append(text);
    if (m_script.isEmpty()) {
        m_problems.append(QStringLiteral("unexpected %1: %2").arg(kindName(kind), text));
        return false;
    }
    // A copy, because removeFirst() would leave a reference dangling.
    const Step next = m_script.first();
    if (next.kind != kind) {
        m_problems.append(QStringLiteral("%1 came where %2 was expected: %3")
                              .arg(kindName(kind), kindName(next.kind), text));
        return false;
    }
    // A wrong text is noted, yet the step is still used and its answer given, which keeps later
    // steps aligned. An empty match accepts any text.
    if (!next.match.isEmpty() && !text.contains(next.match)) {
        m_problems.append(
            QStringLiteral("%1 \"%2\" lacks \"%3\"").arg(kindName(kind), text, next.match));
    }
    m_script.removeFirst();
    *step = next;
    return true;
}

void ScriptedPrompts::warning(const QString &text)
{
    Step step;
    take(Kind::Warning, text, &step);
}

bool ScriptedPrompts::question(const QString &text)
{
    Step step;
    if (!take(Kind::Question, text, &step))
        return false;
    // An int is an answer scripted for a question with Cancel, so it is noted as a problem and the
    // reply is No.
    if (step.answer.typeId() == QMetaType::Int) {
        m_problems.append(QStringLiteral("question without Cancel: ") + text);
        return false;
    }
    return step.answer.toBool();
}

UserPrompts::Answer ScriptedPrompts::questionWithCancel(const QString &text)
{
    Step step;
    if (!take(Kind::Question, text, &step))
        return Answer::Cancel;
    // A script written for Yes/No answers it too.
    if (step.answer.typeId() == QMetaType::Bool)
        return step.answer.toBool() ? Answer::Yes : Answer::No;
    return Answer(step.answer.toInt() - kCancelable);
}

QString ScriptedPrompts::openFileName(const FileDialogRequest &request)
{
    m_fileRequests.append(request);
    Step step;
    return take(Kind::OpenFile, request.title, &step) ? step.answer.toString() : QString();
}

QString ScriptedPrompts::saveFileName(const FileDialogRequest &request)
{
    m_fileRequests.append(request);
    Step step;
    return take(Kind::SaveFile, request.title, &step) ? step.answer.toString() : QString();
}

std::optional<QFont> ScriptedPrompts::font(const QFont &)
{
    Step step;
    if (!take(Kind::Font, {}, &step) || !step.answer.isValid())
        return std::nullopt;
    return step.answer.value<QFont>();
}

std::optional<QColor> ScriptedPrompts::colour(const QColor &)
{
    Step step;
    if (!take(Kind::Colour, {}, &step) || !step.answer.isValid())
        return std::nullopt;
    return step.answer.value<QColor>();
}

int ScriptedPrompts::execDialog(QDialog &dialog)
{
    // The filler runs before the script is consulted, so it acts on an unexpected dialog too.
    if (fillDialog)
        fillDialog(dialog);
    Step step;
    if (!take(Kind::Dialog, dialog.objectName(), &step))
        return QDialog::Rejected;
    return step.answer.toInt();
}
