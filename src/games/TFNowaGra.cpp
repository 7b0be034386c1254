/*
 * Builds and runs a fixed-size modal dialog whose six text boxes hold one game entry, either a new
 * one or one being edited. prepareNew and prepareEdit set the boxes, the edit flag and the enabled
 * buttons, and texts hands the boxes back as an entry; the dialog itself stores nothing and only
 * ends with Add, Save or Cancel. Pressing Enter in the name box, the browse actions and the
 * install chooser fill the path boxes. The look-ups behind them are replaceable functions that may
 * be unset, so each use tests for one and has a fallback. An event filter ties focus changes and
 * double clicks to the same handlers.
 */
#include "games/TFNowaGra.h"

#include "common/HintText.h"
#include "common/Settings.h"
#include "common/WidgetHints.h"
#include "games/GamePaths.h"
#include "languages/Translator.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace {

// Both letter cases are listed because pattern matching can be case-sensitive, depending on the
// platform's file dialog.
const QString kBmpFilter = QStringLiteral("*.bmp (*.bmp *.BMP)");

// Accepts either slash as the folder's own ending, so "C:\Games\" and "C:/Games/" both take the
// name directly.
QString joinPath(const QString &folder, const QString &name)
{
    // One separator between the parts, even when the folder brings its own.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + GamePaths::separator() + name;
}

} // namespace

// The order matters: buildControls creates the widgets that prepareNew clears, and the translation
// comes last so that it finds every caption and hint in place.
TFNowaGra::TFNowaGra(const Settings &settings, UserPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FNowaGra"));
    setWindowTitle(QStringLiteral("Nowa gra w menu"));
    applyHint(this,
              QStringLiteral(
                  "Nowa gra w menu|[]Dodawanie do menu szybkiego wyboru pliku .INI nowej pozycji"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    setFixedSize(568, 411);

    // Set before the controls are built, because labels size themselves to their text and boxes
    // take their height from the font. A pixel size keeps the text in step with the pixel
    // coordinates used below.
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(16);
    font.setBold(true);
    setFont(font);
    // The window borrows the tooltip colours of the current palette, background and text together,
    // so the pair stays readable under a dark or light theme.
    QPalette look = palette();
    look.setColor(QPalette::Window, look.color(QPalette::ToolTipBase));
    look.setColor(QPalette::WindowText, look.color(QPalette::ToolTipText));
    setPalette(look);
    setAutoFillBackground(true);

    buildControls();
    prepareNew();
    Translator::translateNewWindow(this);
}

TFNowaGra::~TFNowaGra() = default;

// Places everything at fixed coordinates inside the 568 by 411 window. The widgets are children of
// the dialog, which deletes them.
void TFNowaGra::buildControls()
{
    auto label = [this](const char *name, const QString &text, int left, int top) {
        auto *item = new QLabel(text, this);
        item->setObjectName(QLatin1String(name));
        item->move(left, top);
        item->adjustSize();
        return item;
    };
    // Every box gets the event filter, since leaving a box is noticed there and not through a
    // signal. The short part of the hint doubles as the name for screen readers.
    auto box = [this](const char *name, int left, int top, int width, const QString &hint) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(left, top, width, edit->sizeHint().height());
        applyHint(edit, hint);
        edit->setAccessibleName(HintText::parse(hint).shortHint);
        edit->installEventFilter(this);
        return edit;
    };
    // Puts the button inside the edit's right end as an action. The handler is a member function
    // pointer, so one helper serves the three path boxes.
    auto browse = [this](QLineEdit *edit, void (TFNowaGra::*handler)()) {
        QAction *action = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                          QLineEdit::TrailingPosition);
        action->setObjectName(edit->objectName() + QStringLiteral("Browse"));
        action->setText(QStringLiteral("Przeglądaj"));
        action->setToolTip(action->text());
        connect(action, &QAction::triggered, this, handler);
    };

    m_nameLabel = label("LNowaNameGame", QStringLiteral("Nazwa gry w menu"), 24, 21);
    m_name = box("ENowaNAmeGame", 259, 18, 185,
                 QStringLiteral("Ta nazwa będzie wyświetlana w menu.|Ta nazwa będzie wyświetlana "
                                "w menu.\nWpisanie nazwy gry tak jak została zainstalowana "
                                "spowoduje przeszukanie rejestru i pobranie pozostałych danych "
                                "zainstalowanej gry.\nOperacja ta zostanie wykonana po "
                                "nacisnieciu klawisza \"ENTER\""));
    m_subDirLabel = label("LNowaSubKatalog", QStringLiteral("Katalog opisów kluczy"), 24, 67);
    m_subDir = box("ENowaSubKatalog", 195, 64, 350,
                   QStringLiteral("Katalog przechowywania plików opisu kluczy|Katalog "
                                  "przechowywania plików opisu kluczy."));
    label("LNowaSciezkaEXE", QStringLiteral("Ścieżka dostępu do pliku wykonywalnego gry."), 24,
          107);
    m_exe = box("ENowaSciezkaEXE", 24, 131, 521,
                QStringLiteral("Ścieżka|Ścieżka dostępu do pliku wykonywalnego gry."));
    browse(m_exe, &TFNowaGra::BrowseExe);
    m_producerLabel = label("LNowaProducent", QStringLiteral("Producent danej gry"), 24, 180);
    m_producer =
        box("ENowaProducent", 163, 175, 382, QStringLiteral("Opcjonalnie, nazwa producenta gry"));
    label("LNowaSciezkaINI", QStringLiteral("Ścieżka dostępu do pliku konfiguracyjnego"), 24, 216);
    m_config = box("ENowaSciezkaINI", 24, 240, 521,
                   QStringLiteral("Ścieżka|Ustal ścieżkę dostępu do pliku konfiguracyjnego gry "
                                  "(.INI lub .CFG)"));
    browse(m_config, &TFNowaGra::BrowseIni);
    label("LNowaSciezkaICO", QStringLiteral("Ikona gry pokazywana w menu"), 24, 287);
    m_icon = box("ENowaSciezkaICO", 24, 312, 521,
                 QStringLiteral("Scieżka dostępu do ikony gry wyświetlanej w menu (format .bmp "
                                "lub .ico)"));
    browse(m_icon, &TFNowaGra::BrowseIco);

    auto button = [this](const char *name, const QString &caption, int left, int width,
                         const QString &hint) {
        auto *item = new QPushButton(caption, this);
        item->setObjectName(QLatin1String(name));
        item->setGeometry(left, 368, width, item->sizeHint().height());
        // Enter in the name box fills paths; it must not press a button as well.
        item->setAutoDefault(false);
        // With neither autoDefault nor default set, Enter in a box reaches returnPressed without
        // also closing the dialog through a button.
        item->setDefault(false);
        applyHint(item, hint);
        item->installEventFilter(this);
        return item;
    };
    m_cancel = button("ENowaAnuluj", QStringLiteral("Anuluj"), 250, 75,
                      QStringLiteral("Anuluj|Wycofaj zmiany i zamknij to okno"));
    m_add = button("ENowaDodaj", QStringLiteral("Dodaj"), 339, 120,
                   QStringLiteral("Dodaj pozycję|Dodaj  pozycję do menu, zapisz zmiany i zamknij "
                                  "to okno"));
    m_save = button("ENowaZapisz", QStringLiteral("Zapisz"), 472, 73,
                    QStringLiteral("Dodaj pozycję do menu i zamknij."));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    // Add and Save close the dialog only when the texts pass the code page test; otherwise the
    // window stays open with the typed text intact. Cancel skips the test.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (textsFitTheCodePage())
            done(Add);
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (textsFitTheCodePage())
            done(Save);
    });

    m_icoLabel = label("LNowaICO", QStringLiteral("Ico"), 24, 345);
    applyHint(m_icoLabel, QStringLiteral("Kliknij dwa razy by zmienić obrazek"));
    m_icoLabel->installEventFilter(this);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("ImageIcoGame"));
    m_preview->setGeometry(24, 368, 33, 28);
    m_preview->setScaledContents(true);
    m_preview->setFrameShape(QFrame::Box);
    applyHint(m_preview, QStringLiteral("Kliknij dwa razy by zmienić ścieżkę dostępu do ikony"));
    m_preview->setAccessibleName(QStringLiteral("Ikona gry"));
    m_preview->installEventFilter(this);

    // Beside the executable's label: which of several installs the game starts from.
    m_installs = new QPushButton(QStringLiteral("Instalacje…"), this);
    m_installs->setObjectName(QStringLiteral("ENowaInstalacje"));
    m_installs->setGeometry(425, 102, 120, m_installs->sizeHint().height());
    m_installs->setAutoDefault(false);
    applyHint(m_installs, QStringLiteral("Instalacje gry|Wybierz, którą instalację gry "
                                         "uruchamia \"Uruchom grę\", gdy jest ich kilka"));
    // Stays hidden until setInstallChooser supplies a function to call.
    m_installs->hide();
    connect(m_installs, &QPushButton::clicked, this, &TFNowaGra::ChooseInstall);

    // textEdited reports typing only, not setText, so filling the boxes from code does not touch
    // the Add button. Code that wants it refreshed calls UpdateDodaj itself.
    connect(m_name, &QLineEdit::textEdited, this, &TFNowaGra::UpdateDodaj);
    connect(m_name, &QLineEdit::returnPressed, this, &TFNowaGra::ENowaNAmeGameEnter);

    // The install button is created last, so without this chain Tab would reach it after Save
    // instead of right after the executable's box.
    setTabOrder(m_name, m_subDir);
    setTabOrder(m_subDir, m_exe);
    setTabOrder(m_exe, m_installs);
    setTabOrder(m_installs, m_producer);
    setTabOrder(m_producer, m_config);
    setTabOrder(m_config, m_icon);
    setTabOrder(m_icon, m_cancel);
    setTabOrder(m_cancel, m_add);
    setTabOrder(m_add, m_save);
}

// Counts every character up to U+0020 as blank, control characters included, and an empty text
// too. A no-break space (U+00A0) is not blank here, although QString::trimmed would remove it.
bool TFNowaGra::isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

// Puts the dialog in its state for a new entry. Add stays off until a name is typed, and Save
// stays off throughout, as it belongs to editing.
void TFNowaGra::prepareNew()
{
    for (QLineEdit *edit : {m_name, m_exe, m_producer, m_config, m_icon, m_subDir})
        edit->clear();
    m_subDir->setEnabled(true);
    m_save->setEnabled(false);
    m_add->setEnabled(false);
    m_editMode = false;
    m_baseFolder = m_settings.programDir();
    // A picture left from another game would pass for this one's.
    m_preview->clear();
}

// Fills the boxes from an existing entry and switches to edit mode, where UpdateDodaj keeps Add
// off whatever the name holds.
void TFNowaGra::prepareEdit(const GameEntry &entry)
{
    m_name->setText(entry.name);
    m_exe->setText(entry.exePath);
    m_producer->setText(entry.producer);
    m_config->setText(entry.configPath);
    m_icon->setText(entry.iconPath);
    m_subDir->setText(entry.subDir);
    // The key description folder cannot be changed for an existing entry. The disabled state also
    // tells ENowaNAmeGameExit to leave this box alone.
    m_subDir->setEnabled(false);
    m_add->setEnabled(false);
    m_save->setEnabled(true);
    m_editMode = true;
    m_baseFolder = m_settings.programDir();
    // Cleared first, so an entry whose icon file is missing shows no picture instead of the
    // previous entry's.
    m_preview->clear();
    if (PathResolver::fileExists(entry.iconPath))
        showPreview(entry.iconPath);
}

bool TFNowaGra::textsFitTheCodePage()
{
    // The games list holds every field in the code page; a character it lacks would come back
    // as "?", in a path too.
    const QList<QLineEdit *> boxes{m_name, m_subDir, m_exe, m_producer, m_config, m_icon};
    QStringList texts;
    for (const QLineEdit *edit : boxes)
        texts.append(edit->text());
    // Joining the six texts lets one call collect the offending characters of all boxes for a
    // single warning; the line break between them is itself encodable.
    const QString missing = CodePage::unencodable(texts.join(u'\n'));
    if (missing.isEmpty())
        return true;
    m_prompts.warning(m_settings.messages().text(MessageTable::UnencodableCharacters) + missing);
    // Focus goes to the first offending box in the order of the list, so the user lands on a text
    // that has to change.
    for (QLineEdit *edit : boxes) {
        if (!CodePage::unencodable(edit->text()).isEmpty()) {
            edit->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    return false;
}

// The values follow the field order of GameEntry, with the folder before the icon, unlike the
// order of the boxes on screen. All are strings, so a swapped pair would still compile. The texts
// are passed on untrimmed.
GameEntry TFNowaGra::texts() const
{
    return {m_name->text(),   m_exe->text(),    m_producer->text(),
            m_config->text(), m_subDir->text(), m_icon->text()};
}

bool TFNowaGra::hasPreview() const
{
    return !m_preview->pixmap().isNull();
}

void TFNowaGra::showEvent(QShowEvent *event)
{
    // Done at each showing and not at construction, so that captions changed in between are
    // measured at their present width.
    placeBoxesBesideLabels();
    m_add->setEnabled(false);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // Centres the dialog on its owner's frame. With the owner's centre at (800, 500) and the
        // dialog's own centre at (283, 205), the top left corner goes to (517, 295).
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TFNowaGra::placeBoxesBesideLabels()
{
    // Translated labels differ in width; the boxes follow them.
    for (QLabel *label : {m_nameLabel, m_subDirLabel, m_producerLabel})
        label->adjustSize();
    m_name->move(m_nameLabel->x() + m_nameLabel->width() + 3, m_name->y());
    m_subDir->move(m_subDirLabel->x() + m_subDirLabel->width() + 3, m_subDir->y());
    // The producer box gives up the width its label takes, so its right edge stays level with the
    // executable box. A label 130 wide at 24 puts the box at 157 with width 388, ending at 545,
    // which is 24 + 521.
    m_producer->setGeometry(m_producerLabel->x() + m_producerLabel->width() + 3, m_producer->y(),
                            m_exe->width() - m_producerLabel->width() - 3, m_producer->height());
}

// Add needs a name with something besides white space and is never enabled in edit mode; the other
// boxes play no part.
void TFNowaGra::UpdateDodaj()
{
    m_add->setEnabled(!m_editMode && !m_name->text().trimmed().isEmpty());
}

// Offers the name as the key description folder once the user leaves the name box. A folder
// already typed is kept.
void TFNowaGra::ENowaNAmeGameExit()
{
    if (m_subDir->isEnabled() && m_subDir->text().trimmed().isEmpty())
        m_subDir->setText(m_name->text());
}

// Proposes paths from the name, filling only blank boxes so that typed paths survive. Neither path
// is checked for existence. "Oblivion" gives an executable "Oblivion.exe" in the folder looked up,
// and "My Games", "Oblivion" and "Oblivion.INI" below the documents folder. Only the file name is
// cut to 32 characters, not the folder's.
void TFNowaGra::ENowaNAmeGameEnter()
{
    const QString name = GamePaths::withoutBlanks(m_name->text());
    if (isBlank(m_exe->text())) {
        const QString folder = m_installedFolder ? m_installedFolder(name) : QString();
        m_exe->setText(joinPath(folder, name + QStringLiteral(".exe")));
    }
    if (isBlank(m_config->text())) {
        const QString file = GamePaths::beforeFirstDigit(name).left(32);
        const QChar separator = GamePaths::separator();
        m_config->setText(documentsFolder(name) + separator + QStringLiteral("My Games") +
                          separator + name + separator + file + QStringLiteral(".INI"));
    }
}

// Asks the per-game look-up first and falls back to the general documents folder when there is no
// look-up, no name or no answer.
QString TFNowaGra::documentsFolder(const QString &registryName) const
{
    // Under Wine each game keeps My Games in the prefix it runs in, not in the one start-up read.
    QString documents =
        m_personalFolder && !registryName.isEmpty() ? m_personalFolder(registryName) : QString();
    if (documents.isEmpty())
        return m_personalDir;
    // Callers add their own separator, so trailing ones go. The length test leaves a lone root "/"
    // standing instead of reducing it to nothing.
    while (documents.size() > 1 && GamePaths::endsWithSeparator(documents))
        documents.chop(1);
    return documents;
}

QString TFNowaGra::icoFolder() const
{
    // Joined without a separator, so the base folder has to end with one.
    return m_baseFolder + QStringLiteral("Ico/");
}

// An empty answer from the file dialog leaves the box as it was and returns false, which lets a
// caller skip work that needs a new file.
bool TFNowaGra::browseInto(QLineEdit *box, const FileDialogRequest &request)
{
    const QString chosen = m_prompts.openFileName(request);
    if (chosen.isEmpty())
        return false;
    box->setText(chosen);
    return true;
}

// Picks the folder a file dialog opens in, from the most specific to the most general: the folder
// of the path in the box, the game's install folder, its folder in My Games, My Games itself, then
// the home folder. Those before the home folder count only when they exist on disk.
QString TFNowaGra::pickerFolder(const QLineEdit *box) const
{
    // Returns the folder as the disk spells it, or an empty string when it is blank, missing or
    // not a folder.
    const auto existing = [](const QString &folder) {
        if (GamePaths::trimmed(folder).isEmpty())
            return QString();
        const QString found = PathResolver::resolve(folder);
        return !found.isEmpty() && QFileInfo(found).isDir() ? found : QString();
    };
    if (!isBlank(box->text())) {
        const QString own = existing(QFileInfo(GamePaths::trimmed(box->text())).path());
        // A relative path would be looked up from the program's working directory, so it is passed
        // over even when such a folder happens to exist.
        if (!own.isEmpty() && QFileInfo(GamePaths::trimmed(box->text())).isAbsolute())
            return own;
    }
    const QString name = GamePaths::withoutBlanks(m_name->text());
    if (!name.isEmpty() && m_installedFolder) {
        const QString installed = existing(m_installedFolder(name));
        if (!installed.isEmpty())
            return installed;
    }
    const QString documents = documentsFolder(name);
    if (!documents.isEmpty()) {
        const QString myGames = documents + QStringLiteral("/My Games");
        // With an empty name the first candidate is just My Games with a trailing slash, so both
        // tries mean the same folder.
        for (const QString &folder : {myGames + u'/' + name, myGames}) {
            const QString found = existing(folder);
            if (!found.isEmpty())
                return found;
        }
    }
    return m_homeFolder.isEmpty() ? QDir::homePath() : m_homeFolder;
}

void TFNowaGra::setInstallChooser(InstallChooser chooser)
{
    m_chooseInstall = std::move(chooser);
    // Tests the member, because the parameter has been moved from by now. Passing an empty
    // function hides the button again.
    m_installs->setVisible(bool(m_chooseInstall));
}

void TFNowaGra::ChooseInstall()
{
    if (!m_chooseInstall)
        return;
    // The chooser gets the current name and executable; an empty answer keeps the path in the box.
    const QString chosen = m_chooseInstall(m_name->text(), GamePaths::trimmed(m_exe->text()));
    if (!chosen.isEmpty())
        m_exe->setText(chosen);
    UpdateDodaj();
}

void TFNowaGra::BrowseExe()
{
    FileDialogRequest request;
    request.title = m_settings.messages().text(MessageTable::BrowseTitle);
    request.directory = pickerFolder(m_exe);
    browseInto(m_exe, request);
    UpdateDodaj();
}

void TFNowaGra::BrowseIni()
{
    FileDialogRequest request;
    request.title = m_settings.messages().text(MessageTable::ConfigFileTitle);
    request.directory = pickerFolder(m_config);
    request.filters = {QStringLiteral("*.ini (*.ini *.INI)"),
                       QStringLiteral("*.cfg (*.cfg *.CFG)")};
    browseInto(m_config, request);
    UpdateDodaj();
}

void TFNowaGra::BrowseIco()
{
    browseInto(m_icon, {m_settings.messages().text(MessageTable::GameIconTitle),
                        icoFolder(),
                        QString(),
                        {kBmpFilter},
                        QStringLiteral("bmp")});
    // Runs even after a cancelled dialog, so a path typed by hand gets its picture too.
    if (PathResolver::fileExists(m_icon->text()))
        showPreview(m_icon->text());
}

// Unlike BrowseIco, refreshes the picture only when a file was chosen.
void TFNowaGra::ImageIcoGameDblClick()
{
    if (browseInto(m_icon, {m_settings.messages().text(MessageTable::ChangeGameIconTitle),
                            icoFolder(),
                            QString(),
                            {kBmpFilter},
                            QString()}))
        showPreview(m_icon->text());
}

void TFNowaGra::showPreview(const QString &file)
{
    // A file that is no picture leaves the preview empty rather than showing an old one.
    QPixmap picture;
    if (!picture.load(PathResolver::resolve(file)))
        picture = QPixmap();
    m_preview->setPixmap(picture);
}

// Focus changes are acted on but passed along, since the boxes need them for their own cursor and
// selection handling.
bool TFNowaGra::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_name)
            ENowaNAmeGameExit();
        else if (watched == m_producer || watched == m_exe || watched == m_config)
            UpdateDodaj();
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == m_preview || watched == m_icoLabel)) {
        // The double click ends here, so the label does not handle it as well.
        ImageIcoGameDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
