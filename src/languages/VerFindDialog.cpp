/*
 * Builds the find window or, with one flag, the replace window, and leaves the searching to its
 * owner. A button press only emits findRequested or replaceRequested; the receiver then reads the
 * text and options back through the getters. Each control gets an object name, since Translator
 * finds controls by name, and the Polish captions set here stay wherever no language file changes
 * them.
 */
#include "languages/VerFindDialog.h"

#include "languages/Translator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

VerFindDialog::VerFindDialog(bool withReplace, QWidget *parent) : QDialog(parent)
{
    // Keeps the names of the two dialogs apart: the same check box is "FindMatchCase" in one and
    // "ReplaceMatchCase" in the other. Language files refer to these names, so changing one loses
    // its translation.
    const QString prefix = withReplace ? QStringLiteral("Replace") : QStringLiteral("Find");
    setObjectName(withReplace ? QStringLiteral("ReplaceDialogVer")
                              : QStringLiteral("FindDialogVer"));
    setWindowTitle(withReplace ? QStringLiteral("Zamień") : QStringLiteral("Znajdź"));
    auto *grid = new QGridLayout(this);
    auto *textLabel = new QLabel(QStringLiteral("Znajdź:"), this);
    textLabel->setObjectName(prefix + QStringLiteral("TextL"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(prefix + QStringLiteral("Text"));
    textLabel->setBuddy(m_text);
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(m_text, 0, 1);
    if (withReplace) {
        auto *replaceLabel = new QLabel(QStringLiteral("Zamień na:"), this);
        replaceLabel->setObjectName(QStringLiteral("ReplaceWithL"));
        m_replacement = new QLineEdit(this);
        m_replacement->setObjectName(QStringLiteral("ReplaceWith"));
        replaceLabel->setBuddy(m_replacement);
        grid->addWidget(replaceLabel, 1, 0);
        grid->addWidget(m_replacement, 1, 1);
    }
    m_matchCase = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), this);
    m_matchCase->setObjectName(prefix + QStringLiteral("MatchCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Tylko całe wyrazy"), this);
    m_wholeWord->setObjectName(prefix + QStringLiteral("WholeWord"));
    grid->addWidget(m_matchCase, 2, 0, 1, 2);
    grid->addWidget(m_wholeWord, 3, 0, 1, 2);
    auto *direction = new QGroupBox(QStringLiteral("Kierunek"), this);
    direction->setObjectName(prefix + QStringLiteral("Direction"));
    auto *directionLayout = new QHBoxLayout(direction);
    // The shared parent makes the two radio buttons exclusive: checking one clears the other,
    // which setDownwards() relies on.
    m_up = new QRadioButton(QStringLiteral("W górę"), direction);
    m_up->setObjectName(prefix + QStringLiteral("Up"));
    m_down = new QRadioButton(QStringLiteral("W dół"), direction);
    m_down->setObjectName(prefix + QStringLiteral("Down"));
    // Also gives the replace dialog its direction: the group is hidden there, so downwards() stays
    // true unless setDownwards(false) is called.
    m_down->setChecked(true);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    // Replacing always runs downwards.
    direction->setVisible(!withReplace);
    grid->addWidget(direction, 4, 0, 1, 2);

    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons, &prefix](const char *name, const QString &caption) {
        auto *item = new QPushButton(caption, this);
        item->setObjectName(prefix + QLatin1String(name));
        // Otherwise Enter would press whichever button has the focus; this way it goes to the
        // default one, find next.
        item->setAutoDefault(false);
        buttons->addWidget(item);
        return item;
    };
    QPushButton *findNext = button("Next", QStringLiteral("Znajdź następny"));
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, &VerFindDialog::findRequested);
    if (withReplace) {
        connect(button("One", QStringLiteral("Zamień")), &QPushButton::clicked, this,
                [this] { Q_EMIT replaceRequested(false); });
        connect(button("All", QStringLiteral("Zamień wszystko")), &QPushButton::clicked, this,
                [this] { Q_EMIT replaceRequested(true); });
    }
    connect(button("Cancel", QStringLiteral("Anuluj")), &QPushButton::clicked, this,
            &QDialog::reject);
    buttons->addStretch();
    // Spans rows 0 to 4, the full height of the left side; row 1 stays empty in the find dialog.
    grid->addLayout(buttons, 0, 2, 5, 1);
    // Must stay last: a control made or named after this call would miss the translation.
    Translator::translateNewWindow(this);
}

QString VerFindDialog::text() const
{
    return m_text->text();
}

QString VerFindDialog::replacement() const
{
    // The field exists only in the replace dialog, so the find dialog returns an empty string.
    return m_replacement ? m_replacement->text() : QString();
}

bool VerFindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

bool VerFindDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

bool VerFindDialog::downwards() const
{
    return m_down->isChecked();
}

void VerFindDialog::setDownwards(bool down)
{
    (down ? m_down : m_up)->setChecked(true);
}
