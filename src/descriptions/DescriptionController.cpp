/*
 * Keeps a text widget in step with the memo field of the active table's current record, and opens
 * the table of the active game. Typing puts the dataset into edit state and marks the text as
 * changed; saving, selecting another line or changing tables sends it through postPendingEdit()
 * back into the record. showCurrentRecord() goes the other way, from record to widget. Three flags
 * steer this: m_attached lets the widget follow the table, m_showing marks text set by code,
 * m_memoChanged marks text still to be written. During a reload of the document the opening is
 * begun by one signal and its result shown by another.
 */
#include "descriptions/DescriptionController.h"

#include "common/SessionState.h"
#include "common/Settings.h"
#include "descriptions/dbase/DbfTexts.h"
#include "document/DocumentFile.h"
#include "platform/CodePage.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

const QString kText = QLatin1String(Descriptions::TextField);
const QString kKey = QLatin1String(Descriptions::KeyField);

// Stored texts end their lines in CR LF; the memo holds plain line feeds.
QString toMemoText(const QByteArray &stored)
{
    // CR LF pairs go first, so each gives one line feed; with the lone CRs replaced first, a pair
    // would end up as two line feeds.
    QString text = CodePage::decode(stored);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray fromMemoText(QString text)
{
    // Expects plain line feeds: a CR LF already in the text would come out as CR CR LF.
    text.replace(u'\n', u"\r\n"_s);
    return CodePage::encode(text);
}

// Insert counts as well, so a record appended but not yet posted is treated like a changed one.
bool isEditing(const DbfDataset &dataset)
{
    return dataset.state() == DbfDataset::State::Edit ||
           dataset.state() == DbfDataset::State::Insert;
}

// The built-in language when the settings hold no record at the index.
LanguageFields languageAt(const LanguageLists &lists, int index)
{
    // With three languages, indexes 0 to 2 read the lists; -1 or 3 falls through to the default
    // record. All four lists are read at the same index, so each must hold count() entries.
    if (index >= 0 && index < lists.count()) {
        return {lists.languageCodes.at(index), lists.languageNames.at(index),
                lists.languageFiles.at(index), lists.languageDescriptionTexts.at(index)};
    }
    return Settings::parseLanguageRecord(SettingsTable::FirstLanguage.defaultValue);
}

} // namespace

// Members are initialised in the order of their declaration: m_tables exists before m_fileMenu,
// but m_memo and the other widget pointers are set after it. The file menu's constructor gets
// *this and may keep it, but must not call anything here that uses the memo.
DescriptionController::DescriptionController(SessionState &session, UserPrompts &prompts,
                                             const Settings &settings, DocumentFile &file,
                                             const DescriptionWidgets &widgets, QObject *parent)
    : QObject(parent), m_session(session), m_prompts(prompts), m_settings(settings),
      m_messages(settings.messages()), m_file(file), m_window(widgets.window),
      m_fileMenu(*this, session, prompts, settings, file, widgets), m_memo(widgets.memo),
      m_save(widgets.save), m_cancel(widgets.cancel), m_statusBar(widgets.statusBar),
      m_statusNumber(widgets.statusNumber), m_statusKey(widgets.statusKey)
{
    setObjectName(u"DescriptionController"_s);
    // The table engine's reasons reach the user in the interface language; its own messages
    // follow the engine's order.
    static_assert(MessageTable::DbfMemoFull - MessageTable::DbfCloseBeforeCreate ==
                  int(DbfTexts::Id::MemoFull));
    // Once this area is gone the engine words its reasons itself again.
    DbfTexts::setLookup([area = QPointer<DescriptionController>(this)](DbfTexts::Id id) {
        // The id is the distance from the first message of the run: id 0 gives
        // DbfCloseBeforeCreate itself, the last one DbfMemoFull.
        return area ? area->m_messages.text(MessageTable::DbfCloseBeforeCreate + int(id))
                    : QString();
    });
    // The table opens with the file's path while the file is read again, and is shown once the
    // file is.
    connect(&m_file, &DocumentFile::reloading, this, &DescriptionController::startOpeningTable);
    connect(&m_file, &DocumentFile::loaded, this, &DescriptionController::finishOpeningTable);

    connect(m_save, &QPushButton::clicked, this, &DescriptionController::RPG22SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &DescriptionController::RPG22CancelClick);
    m_cancel->setEnabled(true);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &DescriptionController::memoTextChanged);
    m_memo->installEventFilter(this);

    connect(widgets.menu, &QMenu::aboutToShow, this, &DescriptionController::PopupMenuOpisIniPopup);
    const std::pair<QAction *, void (DescriptionController::*)()> items[] = {
        {widgets.back, &DescriptionController::MenuItemPowrotClick},
        {widgets.selectAll, &DescriptionController::SelectAllClick},
        {widgets.copy, &DescriptionController::CopyMClick},
        {widgets.cut, &DescriptionController::DeleteMClick},
        {widgets.paste, &DescriptionController::PasteMClick},
    };
    // A menu item may be missing: a null action is passed over, the others are enabled and wired.
    for (const auto &[action, handler] : items) {
        if (!action)
            continue;
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    connect(&m_fileMenu, &DescriptionFileMenu::statusBarReleased, this,
            &DescriptionController::statusBarReleased);
    connect(&m_fileMenu, &DescriptionFileMenu::activeTableOpened, this,
            &DescriptionController::activeTableOpened);

    // "Zapisz" is enabled once, when the window first shows, by whether a table is open then.
    if (m_window->isVisible())
        m_startupDone = true;
    else
        m_window->installEventFilter(this);
    // While the window is still hidden the button stays disabled here, and eventFilter() decides
    // at the first show.
    m_save->setEnabled(m_startupDone && m_tables.activeSet().isOpen());
    showCurrentRecord();
}

void DescriptionController::setActiveGame(const QString &gameName, const QString &subDir)
{
    // Kept so that setLanguage() can name the game's table in another language later.
    m_gameName = gameName;
    m_tables.setDescriptionTableName(
        Descriptions::tableNameFor(gameName, languageCode(m_settings.langActive())));
    m_session.setGameDir(Descriptions::gameDirFor(m_settings.programDir(), subDir));
}

void DescriptionController::useTable(const QString &gameDir, const QString &tableName)
{
    // The name is the game's, "_" and the language code: codes hold no "_".
    const qsizetype mark = tableName.lastIndexOf(u'_');
    // "Game_1_PL" gives "Game_1", as the last "_" is the mark. Without one the game name is empty,
    // and setLanguage() then leaves the table name as it is.
    m_gameName = mark < 0 ? QString() : tableName.left(mark);
    m_tables.setDescriptionTableName(tableName);
    m_session.setGameDir(gameDir);
}

void DescriptionController::setLanguage(int languageIndex)
{
    // The table is named by languageIndex, but descriptionText() takes its language from
    // langActive(), so the two must agree when this is called.
    if (!m_gameName.isEmpty()) {
        m_tables.setDescriptionTableName(
            Descriptions::tableNameFor(m_gameName, languageCode(languageIndex)));
    }
    TabelaOpisowKluczy();
}

void DescriptionController::TabelaOpisowKluczy()
{
    // Opens and shows in one call, unlike startOpeningTable(), whose result stays in m_tables
    // until finishOpeningTable() takes it.
    if (std::optional<QString> gameDir = prepareOpening())
        showOpenedTable(m_tables.TabelaOpisowKluczy(*gameDir, m_file.path(), descriptionText()));
}

void DescriptionController::startOpeningTable()
{
    if (const std::optional<QString> gameDir = prepareOpening())
        m_tables.startOpening(*gameDir, m_file.path(), descriptionText());
}

std::optional<QString> DescriptionController::prepareOpening()
{
    // The result of an opening begun earlier is taken and shown before another one can begin.
    finishOpeningTable();
    if (m_tables.descriptionTableName().trimmed().isEmpty())
        return std::nullopt;
    // A pending edit is posted here, while the table it belongs to is still the active one.
    detachMemo();
    const QString gameDir = DescriptionTables::resolvedGameDir(m_session.gameDir());
    m_session.setGameDir(gameDir);
    m_tables.setKnownTextsFolder(m_settings.descriptionsDir());
    return gameDir;
}

void DescriptionController::finishOpeningTable()
{
    // Without an opening under way there is nothing to take, so this may be called at any time.
    if (const std::optional<DescriptionTables::OpenResult> result = m_tables.takeOpening())
        showOpenedTable(*result);
}

void DescriptionController::showOpenedTable(const DescriptionTables::OpenResult &result)
{
    if (!result.movedMemo.isEmpty())
        warn(m_messages.text(MessageTable::StrayMemoMoved) + u' ' +
             QDir::toNativeSeparators(result.movedMemo));
    for (const QString &problem : result.problems)
        warn(problem);
    // Problems alone do not mean that the opening failed; the dataset's state decides. When it is
    // closed the memo stays detached, empty and read-only.
    if (!m_tables.activeSet().isOpen())
        return;
    // Attached before the signal goes out, so that a lookup made in answer to it can show its
    // record in the memo.
    attachMemo();
    Q_EMIT activeTableOpened();
}

void DescriptionController::closeTables()
{
    detachMemo();
    m_tables.closeTables();
}

std::optional<bool> DescriptionController::ShowLineDescription(const QByteArray &lookupKey)
{
    DbfDataset &active = m_tables.activeSet();
    if (!active.isOpen())
        return std::nullopt;
    // A text the table's code page cannot hold stays in the memo, on its record, to be mended.
    if (isEditing(active) && !memoTextFits()) {
        Q_EMIT lineKept();
        return std::nullopt;
    }
    // An edit that cannot be written was reported; it must not keep the memo on its record.
    if (!postPendingEdit())
        active.cancel();
    // No value means that the search itself failed, as opposed to false for a key without a
    // record. It is passed on, and describeLine() then leaves the status colour alone.
    const std::optional<bool> found = m_tables.find(lookupKey);
    if (!found)
        warn(active.errorString());
    // Done after a failed search too: the memo then matches the record the dataset stands on, and
    // the change mark is cleared.
    showCurrentRecord();
    return found;
}

void DescriptionController::describeLine(const QByteArray &lookupKey)
{
    if (const std::optional<bool> found = ShowLineDescription(lookupKey))
        setStatusColour(*found ? QColor(Qt::black) : QColor(Qt::red));
}

QByteArrayList DescriptionController::ReadDescriptionText(DbfDataset &dataset)
{
    // The list is empty for an unreadable memo and for a missing text alike; only the flag tells
    // them apart.
    bool failed = false;
    QByteArrayList text = readDescriptionText(dataset, &failed);
    if (failed)
        warn(m_messages.text(MessageTable::MemoUnreadable));
    return text;
}

void DescriptionController::detachMemo()
{
    // Posting reads the text from the memo, so it must come before showCurrentRecord() empties it.
    if (m_attached)
        postPendingEdit();
    m_attached = false;
    showCurrentRecord();
}

void DescriptionController::attachMemo()
{
    // With no table open the memo stays detached, so typing cannot start an edit.
    m_attached = m_tables.activeSet().isOpen();
    showCurrentRecord();
}

QString DescriptionController::memoText() const
{
    // toPlainText() would turn no-break spaces into blanks; Polish texts keep them after
    // one-letter words.
    QString text = m_memo->document()->toRawText();
    // Raw text marks the end of a block with U+2029 and a soft break with U+2028; both become the
    // line feeds fromMemoText() expects.
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    text.replace(QChar(QChar::LineSeparator), u'\n');
    return text;
}

bool DescriptionController::postPendingEdit()
{
    DbfDataset &active = m_tables.activeSet();
    // Without an edit under way there is nothing to write, and a change mark left over is dropped.
    if (!active.isOpen() || !isEditing(active)) {
        m_memoChanged = false;
        return true;
    }
    if (!memoTextFits())
        return false;
    // The memo is written only when its text changed, but post() runs either way, so an edit
    // without a new text is ended too. A failed writeMemo() skips post(), and the change mark
    // stays set.
    if ((m_memoChanged && !active.writeMemo(kText, fromMemoText(memoText()))) || !active.post()) {
        warn(active.errorString());
        return false;
    }
    m_memoChanged = false;
    return true;
}

QString DescriptionController::activeTablePath() const
{
    const DbfDataset &active = m_tables.activeSet();
    return active.isOpen() ? active.tablePath() : QString();
}

bool DescriptionController::memoTextFits() const
{
    // An unchanged text is not written back, so it needs no check.
    if (!m_memoChanged)
        return true;
    // Written as it is, each of them would be stored as "?".
    const QString missing = CodePage::unencodable(memoText());
    if (missing.isEmpty())
        return true;
    warn(m_messages.text(MessageTable::UnencodableCharacters) + missing);
    return false;
}

void DescriptionController::RPG22SaveClick()
{
    // After a failure, which has been shown by then, the text is still in the memo.
    postPendingEdit();
}

void DescriptionController::RPG22CancelClick()
{
    // Once the edit is dropped, reading the record again brings back the stored text and clears
    // the change mark.
    m_tables.activeSet().cancel();
    showCurrentRecord();
}

void DescriptionController::DBMTextEnter()
{
    const DbfDataset &active = m_tables.activeSet();
    if (!active.isOpen())
        return;
    // Red here goes with the memo having the focus; in describeLine() it stands for a key without
    // a record.
    setStatusColour(Qt::red);
    m_statusNumber->setText(QString::number(active.recordNumber()));
}

void DescriptionController::DBMTextExit()
{
    Q_EMIT statusBarReleased();
}

void DescriptionController::PopupMenuOpisIniPopup()
{
    // The items' hints show in the status bar while the menu is open.
    m_session.setAutoHint(true);
    m_statusNumber->setFixedWidth(254);
    m_statusNumber->clear();
    m_statusKey->clear();
}

void DescriptionController::MenuItemPowrotClick()
{
    Q_EMIT statusBarReleased();
}

void DescriptionController::SelectAllClick()
{
    m_memo->selectAll();
}

void DescriptionController::CopyMClick()
{
    m_memo->copy();
}

void DescriptionController::DeleteMClick()
{
    // The text goes to the clipboard too. Like pasting, the change reaches the record through
    // textChanged and memoTextChanged().
    m_memo->cut();
}

void DescriptionController::PasteMClick()
{
    m_memo->paste();
}

void DescriptionController::commitKeyEditor(const QByteArray &keyBoxText)
{
    DbfDataset &active = m_tables.activeSet();
    if (!active.isOpen())
        return;
    // Number 0 means that the dataset stands on no record. With a record or an edit at hand there
    // is only something to post, and nothing is appended.
    if (active.recordNumber() != 0 || isEditing(active)) {
        postPendingEdit();
        return;
    }
    // A table without records gets one for the key that was written.
    if (!active.append() || !active.setFieldText(kKey, keyBoxText) || !active.post()) {
        warn(active.errorString());
        // Drops the half-made record, so the dataset does not stay in insert state.
        active.cancel();
    }
    showCurrentRecord();
}

bool DescriptionController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_memo &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A pop-up menu borrows the focus without the memo being left.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn)
                DBMTextEnter();
            else
                DBMTextExit();
        }
    } else if (watched == m_window && event->type() == QEvent::Show && !m_startupDone) {
        // The flag and the removed filter make this happen once: later shows leave the button
        // alone.
        m_startupDone = true;
        m_window->removeEventFilter(this);
        m_save->setEnabled(m_tables.activeSet().isOpen());
    }
    // The events are only watched: the base class answers false, so the widget still handles them.
    return QObject::eventFilter(watched, event);
}

void DescriptionController::showCurrentRecord()
{
    DbfDataset &active = m_tables.activeSet();
    QString text;
    bool editable = false;
    // Record number 0 is accepted only during an edit.
    if (m_attached && active.isOpen() && (active.recordNumber() != 0 || isEditing(active))) {
        QByteArray stored;
        if (active.readMemo(kText, stored)) {
            text = toMemoText(stored);
            // Becomes true only after a successful read, so an unreadable memo is shown empty and
            // cannot be typed over.
            editable = !active.isReadOnly();
        } else {
            warn(m_messages.text(MessageTable::MemoUnreadable));
        }
    }
    // setPlainText() emits textChanged; without this flag memoTextChanged() would take it for
    // typing and start an edit.
    m_showing = true;
    m_memo->setPlainText(text);
    m_showing = false;
    m_memo->setReadOnly(!editable);
    m_memoChanged = false;
}

void DescriptionController::memoTextChanged()
{
    if (m_showing || !m_attached)
        return;
    DbfDataset &active = m_tables.activeSet();
    // Only the first change calls edit(); later ones find the dataset editing already. When edit()
    // is refused, the text is not marked for writing.
    if (!isEditing(active) && !active.edit()) {
        warn(active.errorString());
        return;
    }
    m_memoChanged = true;
}

void DescriptionController::setStatusColour(const QColor &colour)
{
    QPalette palette = m_statusBar->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_statusBar->setPalette(palette);
}

QByteArray DescriptionController::descriptionText() const
{
    return CodePage::encode(
        languageAt(m_settings.languages(), m_settings.langActive()).descriptionText);
}

QString DescriptionController::languageCode(int index) const
{
    return languageAt(m_settings.languages(), index).code;
}

void DescriptionController::warn(const QString &text) const
{
    m_prompts.warning(text);
}
