/*
 * Runs the language menus and the commands behind them: switching the language, and adding,
 * showing and removing a language record. An entry's position in each of the three menus is the
 * index of its language in the settings' lists, so menus and lists have to grow and shrink
 * together. Changes go to the settings file first and reach the lists and menus only if that
 * worked. The language dialog is built on first use and kept for later commands.
 */
#include "languages/LanguageController.h"

#include "common/LateWindows.h"
#include "common/SessionState.h"
#include "languages/LanguageEditor.h"
#include "languages/LanguageRecords.h"
#include "languages/LanguageSwitch.h"
#include "platform/CodePage.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

LanguageController::LanguageController(SessionState &session, UserPrompts &prompts,
                                       Settings &settings, LanguageSwitch &languageSwitch,
                                       LateWindows &windows, const LanguageWidgets &widgets,
                                       QObject *parent)
    : QObject(parent), m_session(session), m_prompts(prompts), m_settings(settings),
      m_switch(languageSwitch), m_windows(windows), m_widgets(widgets)
{
    m_widgets.add->setEnabled(true);
    m_widgets.editMenu->setEnabled(true);
    m_widgets.deleteMenu->setEnabled(true);
    connect(m_widgets.add, &QAction::triggered, this, &LanguageController::VerAddClick);
}

void LanguageController::BuildLanguageMenus()
{
    const int count = m_settings.languages().count();
    // With no languages in the settings the menus keep the entries they have.
    if (count == 0)
        return;
    for (QMenu *menu : {m_widgets.languageMenu, m_widgets.editMenu, m_widgets.deleteMenu}) {
        const QList<QAction *> old = menu->actions();
        menu->clear();
        qDeleteAll(old);
    }
    for (int index = 0; index < count; ++index)
        appendEntries(index);
}

// Adds the language at index to the end of all three menus. It has to be called in list order,
// since the handlers later read the index back from the entry's position.
void LanguageController::appendEntries(int index)
{
    const QString caption = m_settings.languages().languageNames.value(index);
    // The number only makes object names unique and is no index: with entries 0, 1 and 2 built,
    // removing one and adding another gives PUL3 at position 2.
    const QString number = QString::number(m_nextEntryNumber++);
    const auto entry = [this, &caption, &number](QMenu *menu, const char *prefix,
                                                 void (LanguageController::*handler)(QAction *)) {
        auto *action = new QAction(caption, menu);
        action->setObjectName(QLatin1String(prefix) + number);
        menu->addAction(action);
        // The connected lambda copies what it needs, because caption and number are gone once
        // appendEntries returns, long before a click.
        connect(action, &QAction::triggered, this,
                [this, action, handler] { (this->*handler)(action); });
    };
    entry(m_widgets.languageMenu, "PUL", &LanguageController::OnClikMenuLang);
    entry(m_widgets.editMenu, "MLE", &LanguageController::OnClikMenuLangEdit);
    entry(m_widgets.deleteMenu, "MLD", &LanguageController::OnClikMenuLangDel);
}

void LanguageController::retakeGameNames()
{
    const GameEntry entry = m_session.activeEntry();
    if (entry.name.isEmpty())
        return;
    // The caption follows the game's own change; the switch before has shown it anew already.
    m_session.setGame(entry.name, entry.producer);
}

void LanguageController::OnClikMenuLang(QAction *entry)
{
    // indexOf gives -1 for an action that is not in the menu, and the range check below turns that
    // away.
    const int index = int(m_widgets.languageMenu->actions().indexOf(entry));
    if (index < 0 || index >= m_settings.languages().count())
        return;
    // The memo's text is the memo's, not a language file's: it is written before translating.
    Q_EMIT pendingEditToPost();
    m_switch.ApplyLanguage(index, false);
    retakeGameNames();
    m_settings.setLangActive(quint8(index));
    Q_EMIT descriptionLanguageChosen(index);
}

// Gives the area in screen coordinates: the tree's corner is mapped into the window and added to
// the window's own position. With the window at 100,50, the tree at 10,80 inside it and a path
// panel 30 high, the corner is 110 and 50 + 80 + 30 + 23 = 183.
QRect LanguageController::dialogArea() const
{
    const LanguageWidgets &w = m_widgets;
    const QRect frame = w.window->geometry();
    const QPoint tree = w.treeArea->mapTo(w.window, QPoint(0, 0));
    return QRect(frame.left() + tree.x(), frame.top() + tree.y() + w.pathPanel->height() + 23,
                 w.window->width(),
                 w.centralArea->height() + w.statusBar->height() + w.pathPanel->height());
}

LanguageEditor *LanguageController::editor()
{
    // m_dialog turns null by itself when the dialog is destroyed, so the editor is then built
    // anew. m_editor does not, which is why it is read only while m_dialog is set.
    if (!m_dialog) {
        m_editor = m_windows.newLanguageEditor(m_prompts, m_settings, m_widgets.window);
        m_dialog = m_editor ? &m_editor->dialog() : nullptr;
    }
    return builtEditor();
}

void LanguageController::VerAddClick()
{
    LanguageEditor *shown = editor();
    if (!shown)
        return;
    shown->prepareAdd();
    shown->placeOver(dialogArea());
    if (m_prompts.execDialog(shown->dialog()) != QDialog::Accepted)
        return;
    // Accepting the dialog is not enough: refusing this question drops the typed record.
    if (!m_prompts.question(m_settings.messages().text(MessageTable::AddToMenu)))
        return;
    StoreLanguageRecord(shown->typedFields());
}

bool LanguageController::StoreLanguageRecord(const LanguageFields &fields)
{
    // The dialog refuses these; a record is never written in a form it cannot be read back in.
    for (const QString &field : {fields.code, fields.name, fields.file, fields.descriptionText}) {
        if (!LanguageRecords::fieldFits(field)) {
            m_prompts.warning(m_settings.messages().text(MessageTable::FieldHoldsSeparator));
            return false;
        }
    }
    LanguageLists &lists = m_settings.languages();
    const QString key = LanguageRecords::nextKey(lists.languageKeys);
    // The file is written before the lists and menus change, so a failed write leaves all of them
    // as they were.
    if (!m_settings.writeText(SettingsTable::LanguageSection, key,
                              LanguageRecords::storedValue(fields))) {
        m_prompts.warning(m_settings.messages().text(MessageTable::NotSaved) + u'\n' +
                          m_settings.settingsPath() + u'\n' + m_settings.errorString());
        return false;
    }
    lists.append(key, fields);
    // The new record is the last in the lists, so its entries belong at the end of the menus too.
    appendEntries(lists.count() - 1);
    return true;
}

void LanguageController::OnClikMenuLangEdit(QAction *entry)
{
    const int index = int(m_widgets.editMenu->actions().indexOf(entry));
    if (index < 0 || index >= m_settings.languages().count())
        return;
    const LanguageLists &lists = m_settings.languages();
    LanguageFields fields;
    fields.name = lists.languageNames.at(index);
    fields.code = lists.languageCodes.at(index);
    fields.descriptionText = lists.languageDescriptionTexts.at(index);
    fields.file = lists.languageFiles.at(index);
    LanguageEditor *shown = editor();
    if (!shown)
        return;
    shown->prepareView(fields, m_settings.languageDir() + fields.file);
    shown->placeOver(dialogArea());
    // The dialog's result is not used: this command only shows the record and stores nothing.
    m_prompts.execDialog(shown->dialog());
}

void LanguageController::OnClikMenuLangDel(QAction *entry)
{
    const int index = int(m_widgets.deleteMenu->actions().indexOf(entry));
    LanguageLists &lists = m_settings.languages();
    if (index < 0 || index >= lists.count())
        return;
    const QString code = lists.languageCodes.at(index);
    if (LanguageRecords::isProtected(code)) {
        m_prompts.warning(m_settings.messages().text(MessageTable::GameStays));
        return;
    }
    const QString key = lists.languageKeys.at(index);
    // A key the file does not hold needs no removal, so the language still leaves the lists and
    // menus. Only a removal that fails stops the command.
    if (m_settings.file().hasKey(SettingsTable::LanguageSection, CodePage::encode(key)) &&
        !m_settings.removeKey(SettingsTable::LanguageSection, key)) {
        m_prompts.warning(m_settings.messages().text(MessageTable::NotSaved) + u'\n' +
                          m_settings.settingsPath() + u'\n' + m_settings.errorString());
        return;
    }
    lists.removeAt(index);
    // One entry goes from each menu at the same position, which keeps positions equal to list
    // indexes. The clicked entry is among those deleted and must not be used after this loop.
    for (QMenu *menu : {m_widgets.languageMenu, m_widgets.editMenu, m_widgets.deleteMenu})
        delete menu->actions().value(index);

    // The stored index follows its language too, also when the switch below finds no file and
    // does not store it.
    const int stored = m_settings.readInt(SettingsTable::LangActive);
    // Later languages moved down by one. With index 2 removed, a stored 4 becomes 3, a stored 2
    // falls back to 0 and a stored 1 stays.
    if (stored == index)
        m_settings.writeInt(SettingsTable::LangActive, 0);
    else if (stored > index)
        m_settings.writeInt(SettingsTable::LangActive, stored - 1);

    // The index in use is handled apart from the stored one, as the two may differ. Removing the
    // active language makes the first one active, and the button takes its code.
    int active = m_settings.langActive();
    if (active == index) {
        active = 0;
        m_widgets.languageButton->setText(lists.languageCodes.value(0));
    } else if (index < active) {
        --active;
    }
    m_settings.setLangActive(quint8(active));
    m_switch.ApplyLanguage(active, true);
    retakeGameNames();
}
