// Building the main window's widgets, menus and toolbar. Behaviour is in TFOblivionMain.cpp.
#include "app/TAboutBox.h"
#include "app/TFOblivionMain.h"
#include "app/TZAnulujClose.h"
#include "common/AccessibleTexts.h"
#include "common/DragPanel.h"
#include "common/DrawnIcon.h"
#include "common/ElidedLabel.h"
#include "common/HintText.h"
#include "common/ObjectNames.h"
#include "common/WidgetHints.h"
#include "document/DocumentFile.h"
#include "document/FileChangedBar.h"
#include "languages/Translator.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

// Builds the main window's actions, menus, tool bar, tree and description areas, search bar and
// status bar. Object names tie the methods together: an action or menu made in one is picked up in
// another by findChild, so a name must stay unique for its type within the window. buildActions
// has to run before buildMenus, and both before buildToolBar, because the later methods use what
// they look up without testing for null. The two context menus are looked up at click time
// instead, so buildCentralArea makes no such demand. Most menu commands that are not connected
// here start disabled. The window or one of its children is the parent of the widgets and actions
// and frees them; the m_ widget pointers do not own.
const QColor kTreeBackground(240, 251, 255);
const QColor kTeal(0, 128, 128);
const QColor kNavy(0, 0, 128);

// The bar between the tree and the description area, in the window's teal. Painted here: a
// style sheet on the splitter would send every widget below it through the style-sheet style.
class TealHandle final : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // The base class is not called, so the style draws no grip of its own over the teal. The
    // temporary painter ends with the statement, before the event returns.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kTeal); }
};

// Exists to supply the handle class, since QSplitter makes its handles itself through
// createHandle.
class TealSplitter final : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    // QSplitter calls this when a child is inserted, which happens after construction, so the
    // override is in effect. The splitter is the handle's parent and frees it.
    QSplitterHandle *createHandle() override { return new TealHandle(orientation(), this); }
};

// Adds a submenu and names both the menu and the action that shows it in the parent, the action
// with "Item" appended, so that either can be found by name. The menu is returned so that callers
// can go on to disable it; QMenu passes its enabled state to that action, which greys the entry in
// the parent.
QMenu *subMenu(QMenu *parent, QLatin1String name, const QString &caption)
{
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
    return menu;
}

// The search bar's picture: a small globe-like badge that leads to the project's web page.
QPixmap webBadge()
{
    QPixmap pixmap(64, 64);
    // A new pixmap holds undefined pixels; without this fill the corners outside the circle could
    // show anything.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kTeal);
    painter.setPen(QPen(kNavy, 3));
    // The pen is 3 wide and centred on the outline, so the circle reaches from 2.5 to 61.5 and
    // stays inside the 64 pixels with its antialiased edge.
    painter.drawEllipse(4, 4, 56, 56);
    // Three letters drawn as lines: a font's outlines, or a bold face of its own, would be
    // loaded for this one word at every start.
    QPen letters(Qt::white, 3.4);
    // Round joins keep the sharp turns of the letters from growing long spikes, and round caps
    // finish the open ends.
    letters.setJoinStyle(Qt::RoundJoin);
    letters.setCapStyle(Qt::RoundCap);
    painter.setPen(letters);
    for (int letter = 0; letter < 3; ++letter) {
        // The letters start at 12.5, 26 and 39.5 and are 12 wide, so the last one ends at 51.5 and
        // the word is centred on 32, the middle of the badge. Changing the step means changing the
        // start too.
        const qreal left = 12.5 + letter * 13.5;
        const QPointF w[] = {
            {left, 27}, {left + 3, 37}, {left + 6, 30}, {left + 9, 37.5}, {left + 12, 26.5}};
        painter.drawPolyline(w, 5);
    }
    return pixmap;
}

} // namespace

// Makes an action owned by the window and findable by name. Ownership alone does not make a
// shortcut work: the caller still has to add the action to a menu, a tool bar or the window.
QAction *TFOblivionMain::action(QLatin1String name, const QString &caption)
{
    auto *act = new QAction(caption, this);
    act->setObjectName(name);
    return act;
}

// Makes the file commands that buildMenus and buildToolBar later fetch by name, so it has to run
// first.
void TFOblivionMain::buildActions()
{
    QAction *open = action(ObjectNames::CzytajZANTIXIni, QStringLiteral("Wczytaj"));
    open->setIcon(drawnIcon(DrawnPicture::OpenFolder));
    open->setShortcut(QKeySequence::Open);
    applyHint(open, QStringLiteral("Wczytaj plik konfiguracyjny"));
    connect(open, &QAction::triggered, this, &TFOblivionMain::CzytajZANTIXIniExecute);
    // A shortcut responds once its action sits on a widget. Adding the action to the window itself
    // ties the shortcut to the whole window, not to whichever bar or menu happens to show the
    // command.
    addAction(open);

    QAction *save = action(ObjectNames::Zapisz_INI, QStringLiteral("Zapisz"));
    save->setIcon(drawnIcon(DrawnPicture::Floppy));
    save->setShortcut(QKeySequence::Save);
    applyHint(save, QStringLiteral("Zapisz plik konfiguracyjny"));
    // The lambda drops the returned bool, which matters to the closing sequence and not to a menu
    // click.
    connect(save, &QAction::triggered, this, [this] { Zapisz_INIExecute(); });
    addAction(save);

    QAction *saveAs = action(ObjectNames::ZapiszJako, QStringLiteral("Zapisz jako…"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    applyHint(saveAs, QStringLiteral("Zapisz plik konfiguracyjny pod inną nazwą"));
    // m_file is read when the command runs, not while the menus are built, so the document file
    // has to exist by the first click and not yet here.
    connect(saveAs, &QAction::triggered, this, [this] { m_file->saveAs(); });
    addAction(saveAs);

    QAction *restore = action(ObjectNames::PrzywrocKopie, QStringLiteral("Przywróć kopię…"));
    applyHint(restore, QStringLiteral("Wczytaj do drzewa kopię zapasową pliku"));
    // This command has no shortcut, so it is not added to the window; the game menu is where it
    // can be reached.
    connect(restore, &QAction::triggered, this, [this] { m_file->chooseAndRestore(); });
}

// Fills the menu bar and makes the pop-up menus for the tree, the description memo and the
// language button. The window's own commands are connected on the spot; the other entries get just
// a name and a disabled state, and code that drives them finds them by that name.
void TFOblivionMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(ObjectNames::MainMenuINI);
    // The menu bar's items take Alt+letter, so every command is reachable from the keyboard.

    QMenu *game = bar->addMenu(QStringLiteral("&Gra"));
    game->setObjectName(ObjectNames::Gra1);
    game->menuAction()->setObjectName(ObjectNames::Gra1Item);
    applyHint(game->menuAction(),
              QStringLiteral("Wybór gry dla której będziemy edytować plik INI"));
    // Both lookups rely on buildActions having run; the results go into the menu unchecked.
    game->addAction(findChild<QAction *>(ObjectNames::ZapiszJako));
    game->addAction(findChild<QAction *>(ObjectNames::PrzywrocKopie));
    game->addSeparator();
    QAction *add = action(ObjectNames::Add1, QStringLiteral("Dodaj"));
    add->setEnabled(false);
    game->addAction(add);
    // Disabling the menu also greys its entry in the parent, so an empty submenu cannot be opened.
    subMenu(game, ObjectNames::EditGameMnu, QStringLiteral("Edytuj"))->setEnabled(false);
    subMenu(game, ObjectNames::Delete1, QStringLiteral("Usuń"))->setEnabled(false);
    QAction *listEdit = action(ObjectNames::EdycjaListyGame, QStringLiteral("Edycja listy gier"));
    listEdit->setEnabled(false);
    // Hidden as well as disabled, so the entry takes no room in the menu. The same three calls are
    // made for the two hidden entries of the last menu.
    listEdit->setVisible(false);
    Translator::allowShowing(listEdit);
    game->addAction(listEdit);

    QMenu *compare = bar->addMenu(QStringLiteral("&Porównaj INI"));
    compare->setObjectName(ObjectNames::CompareFilesIni);
    compare->menuAction()->setObjectName(ObjectNames::CompareFilesIniItem);
    for (const auto &[name, caption] :
         {std::pair{ObjectNames::Nowewyszukiwanie1, "Nowe wyszukiwanie"},
          std::pair{ObjectNames::Pokawyniki1, "Pokaż wyniki"},
          std::pair{ObjectNames::PorownajZDomyslnym, "Porównaj z domyślnym"}}) {
        // The captions in the table are plain char literals with Polish letters, so they have to
        // be decoded as UTF-8; a Latin-1 conversion would garble them.
        QAction *item = action(name, QString::fromUtf8(caption));
        item->setEnabled(false);
        compare->addAction(item);
    }

    QAction *run = action(ObjectNames::RunGame, QStringLiteral("&Uruchom grę"));
    run->setEnabled(false);
    bar->addAction(run);

    QMenu *other = bar->addMenu(QStringLiteral("&Inne"));
    other->setObjectName(ObjectNames::Inne1);
    other->menuAction()->setObjectName(ObjectNames::Inne1Item);
    QMenu *languages =
        subMenu(other, ObjectNames::Wersjejzykowe1, QStringLiteral("Wersje językowe"));
    QAction *verAdd = action(ObjectNames::VerAdd, QStringLiteral("Dodaj"));
    verAdd->setEnabled(false);
    languages->addAction(verAdd);
    subMenu(languages, ObjectNames::VerEdit, QStringLiteral("Edytuj"))->setEnabled(false);
    subMenu(languages, ObjectNames::VerDel, QStringLiteral("Usuń"))->setEnabled(false);

    QAction *font = action(ObjectNames::Czcionka1, QStringLiteral("Czcionka"));
    connect(font, &QAction::triggered, this, &TFOblivionMain::Czcionka1Click);
    other->addAction(font);
    QAction *colour = action(ObjectNames::TloTree1, QStringLiteral("Kolor tła"));
    connect(colour, &QAction::triggered, this, &TFOblivionMain::TloTree1Click);
    other->addAction(colour);
    QAction *about = action(ObjectNames::InfoProgram, QStringLiteral("O programie"));
    connect(about, &QAction::triggered, this, &TFOblivionMain::OProgramieExecute);
    other->addAction(about);
    for (const auto &[name, caption] : {std::pair{ObjectNames::Raport1, "Raport"},
                                        std::pair{ObjectNames::Naprawatabel1, "Naprawa tabel"}}) {
        QAction *hidden = action(name, QString::fromUtf8(caption));
        // Disabled and hidden are separate states: making the entry visible later does not enable
        // it.
        hidden->setEnabled(false);
        hidden->setVisible(false);
        Translator::allowShowing(hidden);
        other->addAction(hidden);
    }
    // Stands in for the system menu's what's-this item, which Linux window managers lack.
    QAction *whatsThis = QWhatsThis::createAction(this);
    whatsThis->setObjectName(ObjectNames::CoToJest1);
    // Replaces the text that Qt gives the action, so that the entry is in the language of the rest
    // of the menu.
    whatsThis->setText(QStringLiteral("&Co to jest?"));
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    other->addSeparator();
    other->addAction(whatsThis);
    // Added to the window too, so that Shift+F1 belongs to the window and does not depend on the
    // menu alone.
    addAction(whatsThis);

    QAction *quit = action(ObjectNames::Zakocz1, QStringLiteral("&Wyjście"));
    connect(quit, &QAction::triggered, this, &TFOblivionMain::Zakocz1Click);
    bar->addAction(quit);

    // Tree pop-up menu.
    auto *treeMenu = new QMenu(this);
    // The context menu handler in buildCentralArea finds the menu by this name. If the two differ,
    // a right click on the tree shows nothing.
    treeMenu->setObjectName(ObjectNames::PopupMenutINI);
    QAction *back = action(ObjectNames::PowrotIDT, QStringLiteral("Powrót"));
    treeMenu->addAction(back);
    // Marks the entry out as the default one, in whatever way the style draws it. Unlike the
    // entries from the table below, it is left enabled.
    treeMenu->setDefaultAction(back);
    // The order of the rows is the order in the menu. A row with an empty name stands for a
    // separator, and its null caption is never converted because the loop moves on first.
    const std::pair<QLatin1String, const char *> treeItems[] = {
        {ObjectNames::RozwinListe, "Rozwiń litę"},
        {ObjectNames::ZwinListe, "Zwiń listę"},
        {ObjectNames::KopiaRow, "Duplikat"},
        {ObjectNames::DrukujIDT, "Drukuj"},
        {QLatin1String(), nullptr},
        {ObjectNames::DodajSINI, "Dodaj linię"},
        {ObjectNames::DodajKINI, "Dodaj sublinię"},
        {ObjectNames::KasujLinie, "Kasuj linię"},
        {ObjectNames::PrzeniesWiersz, "Przenieś"},
        {ObjectNames::PrzejdzDoWpisuGry, "Przejdź do wpisu gry"},
    };
    for (const auto &[name, caption] : treeItems) {
        if (name.isEmpty()) {
            treeMenu->addSeparator(); // the second column of the original menu
            continue;
        }
        QAction *item = action(name, QString::fromUtf8(caption));
        item->setEnabled(false);
        treeMenu->addAction(item);
    }
    // Also the window's shortcuts, so they work wherever the focus is; a text box takes its own.
    treeMenu->addSeparator();
    QAction *undo = action(ObjectNames::Cofnij, QStringLiteral("Cofnij"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = action(ObjectNames::Ponow, QStringLiteral("Ponów"));
    // Redo answers to two key combinations, so both customary ones work; setShortcut would hold
    // just one.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *item : {undo, redo}) {
        // While an action is disabled its shortcut does nothing either, so the keys stay quiet
        // until there is something that enables the action.
        item->setEnabled(false);
        treeMenu->addAction(item);
        // The pop-up menu is closed most of the time; adding the action to the window is what lets
        // the keys work without it.
        addAction(item);
    }

    // Description memo pop-up menu.
    auto *memoMenu = new QMenu(this);
    memoMenu->setObjectName(ObjectNames::PopupMenuOpisIni);
    // Each text is a caption and a hint parted by a bar. The bar has to be there even when the
    // hint is empty, because the loop reads the second part without checking the count.
    const std::pair<QLatin1String, const char *> memoItems[] = {
        {ObjectNames::MenuItemPowrot, "Powrót|"},
        {ObjectNames::MenuItemLoad, "Pobierz plik opisu|Inne opisy kluczy. "},
        {ObjectNames::MenuItemRestore, "Przywróć domyślny|Domyślny opis kluczy."},
        {ObjectNames::MenuItemSave, "Zapisz jako ...|Zapis opisu kluczy. "},
        {ObjectNames::UzupelnijOpis1, "Pobierz opisy|"},
        {ObjectNames::MenuItemHistory, "Przywróć z kopii ...|Opisy kluczy z kopii zapasowej. "},
        {QLatin1String(), nullptr},
        {ObjectNames::SelectAll, "Zaznacz wszystko|"},
        {ObjectNames::CopyM, "Kopjuj|"},
        {ObjectNames::DeleteM, "Wytnij|"},
        {ObjectNames::PasteM, "Wklej|"},
    };
    for (const auto &[name, text] : memoItems) {
        if (name.isEmpty()) {
            memoMenu->addSeparator();
            continue;
        }
        // "Wytnij|" splits into "Wytnij" and an empty string, so the entry gets no hint; "Pobierz
        // opisy" without its bar would give one part and make at(1) fail.
        const QStringList parts = QString::fromUtf8(text).split(u'|');
        QAction *item = action(name, parts.at(0));
        if (!parts.at(1).isEmpty())
            applyHint(item, parts.at(1));
        item->setEnabled(false);
        memoMenu->addAction(item);
        if (name == ObjectNames::MenuItemPowrot)
            memoMenu->setDefaultAction(item);
    }

    // Language drop-down menu of the toolbar button.
    auto *languageMenu = new QMenu(this);
    // buildToolBar attaches the menu to the language button by this name, which is why the menus
    // have to be built before the tool bar.
    languageMenu->setObjectName(ObjectNames::PopupMenuLng);
    for (const auto &[name, caption] :
         {std::pair{ObjectNames::lngENU, "Angielski"}, std::pair{ObjectNames::lngPLK, "Polski"}}) {
        QAction *item = action(name, QString::fromUtf8(caption));
        item->setEnabled(false);
        languageMenu->addAction(item);
    }
}

void TFOblivionMain::buildToolBar()
{
    // The argument is the tool bar's title, not its object name, so the object name is set
    // separately below. The accessible name then gives a readable text in place of the title.
    QToolBar *toolbar = addToolBar(ObjectNames::ToolBar1);
    toolbar->setObjectName(ObjectNames::ToolBar1);
    toolbar->setAccessibleName(QStringLiteral("Pasek narzędzi"));
    AccessibleTexts::nameByAccessibleName(toolbar);
    toolbar->setMovable(false);
    toolbar->setFixedHeight(27);
    toolbar->setIconSize(QSize(18, 18));
    // With this policy a right click on the bar ends there. The milder NoContextMenu would pass it
    // on to QMainWindow, whose own menu lets the user hide the tool bar.
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);

    // An empty, disabled widget of fixed width that keeps the first button 6 pixels off the edge.
    auto *spacer = new QWidget(toolbar);
    spacer->setObjectName(ObjectNames::ToolButton1);
    spacer->setFixedWidth(6);
    spacer->setEnabled(false);
    toolbar->addWidget(spacer);

    QAction *open = findChild<QAction *>(ObjectNames::CzytajZANTIXIni);
    QAction *save = findChild<QAction *>(ObjectNames::Zapisz_INI);
    toolbar->addAction(open);
    // The bar creates the button when the action is added, so widgetForAction gives null before
    // addAction. The button gets a name of its own, apart from the action's.
    toolbar->widgetForAction(open)->setObjectName(ObjectNames::BWczytajPolik);
    toolbar->addAction(save);
    toolbar->widgetForAction(save)->setObjectName(ObjectNames::BZapiszPolik);

    m_languageButton = new QToolButton(toolbar);
    m_languageButton->setObjectName(ObjectNames::ABLng);
    // In this mode the arrow opens the menu, while a click on the button proper is a separate
    // command.
    m_languageButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_languageButton->setMenu(findChild<QMenu *>(ObjectNames::PopupMenuLng));
    m_languageButton->setText(QStringLiteral("PLK"));
    applyHint(m_languageButton, QStringLiteral("Zmień język"));
    toolbar->addWidget(m_languageButton);

    // A Proton path is longer than any window: cut in the middle, it stays on the tool bar.
    m_pathPanel = new ElidedLabel(toolbar);
    m_pathPanel->setObjectName(ObjectNames::LZANTIXINI);
    // Expanding makes the path take the width that the buttons leave over.
    m_pathPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pathPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pathPanel->setContentsMargins(4, 0, 4, 0);
    m_pathPanel->setAccessibleName(QStringLiteral("Ścieżka pliku konfiguracyjnego"));
    AccessibleTexts::readTextAsName(m_pathPanel);
    toolbar->addWidget(m_pathPanel);
}

void TFOblivionMain::buildCentralArea()
{
    auto *central = new QWidget(this);
    central->setObjectName(ObjectNames::PG2Host);
    // buildSearchBar casts this layout to QVBoxLayout without a check, so the type has to stay the
    // same here and there.
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    m_splitter = new TealSplitter(Qt::Vertical, central);
    m_splitter->setObjectName(ObjectNames::SplitterINI);
    m_splitter->setHandleWidth(9);
    // Dragging the bar stops at a child's minimum size and cannot fold the tree or the description
    // away.
    m_splitter->setChildrenCollapsible(false);

    auto *upper = new QWidget(m_splitter);
    upper->setObjectName(ObjectNames::RPG20);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    m_treeArea = new QWidget(upper);
    m_treeArea->setObjectName(ObjectNames::RPG21);
    // The window sees the events of the tree area in eventFilter before the area does.
    m_treeArea->installEventFilter(this);
    auto *treeLayout = new QVBoxLayout(m_treeArea);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(m_treeArea);
    // First in the layout, so it lies above the tree and pushes it down; a hidden widget takes no
    // room there.
    m_fileBar = new FileChangedBar(m_treeArea);
    treeLayout->addWidget(m_fileBar);

    m_tree = new QTreeView(m_treeArea);
    m_tree->setObjectName(ObjectNames::TreeViewINI);
    m_tree->setHeaderHidden(true);
    // The view measures one row and uses that height for the rest, which keeps long files quick.
    // It holds only while the rows really are of equal height.
    m_tree->setUniformRowHeights(true);
    m_tree->setIndentation(19);
    // No click or key opens an editor inside the row.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setMouseTracking(true); // hot tracking
    m_tree->setAttribute(Qt::WA_Hover);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setAccessibleName(QStringLiteral("Linie pliku konfiguracyjnego"));
    QFont treeFont(QStringLiteral("Times New Roman"));
    treeFont.setPixelSize(16);
    m_tree->setFont(treeFont);
    QPalette treePalette = m_tree->palette();
    treePalette.setColor(QPalette::Base, kTreeBackground);
    // The selection stays visible while the tree has no focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        treePalette.setColor(QPalette::Inactive, role, treePalette.color(QPalette::Active, role));
    m_tree->setPalette(treePalette);
    treeLayout->addWidget(m_tree);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The position is in the viewport's coordinates, as for any scroll area, so the viewport
        // has to map it. popup returns at once and does not wait for a choice, and a missing menu
        // is simply not shown.
        if (auto *menu = findChild<QMenu *>(ObjectNames::PopupMenutINI))
            menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });

    // The three panels are children of the tree area but not in its layout, so they float at their
    // own positions. Being made after the tree, they are stacked above it.
    m_keyPanel = new DragPanel(QStringLiteral("Edycja klucza"), m_treeArea);
    m_keyPanel->setObjectName(ObjectNames::DragPanelKey);
    m_keyPanel->move(124, 40);
    // Hidden explicitly, because showing the window would otherwise show its children as well.
    m_keyPanel->hide();
    m_movePanel = new DragPanel(QStringLiteral("Przenieś klucz"), m_treeArea);
    m_movePanel->setObjectName(ObjectNames::DragPanelMove);
    m_movePanel->hide();
    m_diffPanel = new DragPanel(QStringLiteral("Lista róznic w plikach INI"), m_treeArea);
    m_diffPanel->setObjectName(ObjectNames::DragPanelDiff);
    // Measured from the corner of the tree area, so the panel's right edge starts out at 830 and
    // its bottom at 350.
    m_diffPanel->setGeometry(470, 10, 360, 340);
    m_diffPanel->hide();

    m_descriptionArea = new QWidget(m_splitter);
    m_descriptionArea->setObjectName(ObjectNames::RPG22);
    auto *descriptionLayout = new QVBoxLayout(m_descriptionArea);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->setSpacing(0);
    auto *strip = new QWidget(m_descriptionArea);
    strip->setObjectName(ObjectNames::AutoPanel1);
    // A plain child widget does not paint its own background; without this the colour set below
    // would not be seen.
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    // The number holds the same colour with blue in the highest byte: 255 * 65536 + 251 * 256 +
    // 240 = 16776176.
    stripPalette.setColor(QPalette::Window, kTreeBackground); // colour 16776176
    strip->setPalette(stripPalette);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    for (const auto &[name, caption] : {std::pair{ObjectNames::RPG22Save, "Zapisz"},
                                        std::pair{ObjectNames::RPG22Cancel, "Wycofaj"}}) {
        auto *button = new QPushButton(QString::fromUtf8(caption), strip);
        button->setObjectName(name);
        // Both buttons start disabled, in step with the memo below, which starts read-only.
        button->setEnabled(false);
        stripLayout->addWidget(button);
    }
    stripLayout->addStretch(1);
    descriptionLayout->addWidget(strip);
    m_memo = new QPlainTextEdit(m_descriptionArea);
    m_memo->setObjectName(ObjectNames::DBMText);
    m_memo->setReadOnly(true);
    m_memo->setAccessibleName(QStringLiteral("Opis klucza"));
    applyHint(m_memo, QStringLiteral("Dodatkowy opis i uwagi do wybranego klucza sekcji|"
                                     "Dodatkowy opis i uwagi do wybranego klucza sekcji.\r\n"
                                     "[B]Prawy przycisk myszy[] otwiera menu z poleceniami "
                                     "plików opisów."));
    // This replaces the editor's standard menu, so copying, pasting and selecting need the entries
    // of their own that buildMenus puts in the memo menu.
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (auto *menu = findChild<QMenu *>(ObjectNames::PopupMenuOpisIni))
            menu->popup(m_memo->viewport()->mapToGlobal(pos));
    });
    // The memo takes the height that is left; the strip with the buttons keeps its natural one.
    descriptionLayout->addWidget(m_memo, 1);

    // The splitter already holds both widgets, as they are its children. Adding them again moves
    // each to the end in turn, which fixes the order: index 0 is the tree part and index 1 the
    // description.
    m_splitter->addWidget(upper);
    m_splitter->addWidget(m_descriptionArea);
    // Extra height from a larger window goes to index 0, the tree, while the description keeps its
    // size until the user drags the bar.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    centralLayout->addWidget(m_splitter, 1);

    // Called after the splitter is in the layout, so that the search bar is appended beneath it.
    buildSearchBar(central);
    setCentralWidget(central);
}

// The parent must already have a QVBoxLayout, as the last line adds the bar to it. The bar only
// builds the controls; nothing here reacts to them.
void TFOblivionMain::buildSearchBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(ObjectNames::PG3);
    // With margins of 6 above and below, 90 pixels remain, enough for the 64 pixel badge.
    bar->setFixedHeight(102);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 6, 8, 6);

    // The inner layouts are made without a parent and pass to the bar's layout through addLayout.
    // The widgets in them name the bar as their parent directly.
    auto *controls = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Szukaj"), bar);
    label->setObjectName(ObjectNames::LSzukaj);
    row->addWidget(label);
    m_searchText = new QLineEdit(bar);
    m_searchText->setObjectName(ObjectNames::SearchText);
    applyHint(m_searchText,
              QStringLiteral("Szukaj tekstu lub wartości|Szukanie sekcji lub klucza w/g "
                             "wprowadzonej wartości. Wyszukiwanie rozpoczyna się od aktualnie "
                             "zaznaczonego klucza.."));
    // The label has no marked letter, so the buddy gives no Alt key; it does tell accessibility
    // tools which label belongs to the field.
    label->setBuddy(m_searchText);
    row->addWidget(m_searchText, 1);
    auto *prev = new QPushButton(QStringLiteral("Poprzedni wynik"), bar);
    prev->setObjectName(ObjectNames::ButtonINIPrev);
    applyHint(prev, QStringLiteral("Rozpocznij szukanie  wpisanego ciągu znaków|Szukaj w górę"));
    auto *next = new QPushButton(QStringLiteral("Następny wynik"), bar);
    next->setObjectName(ObjectNames::ButtonININext);
    applyHint(next, QStringLiteral("Rozpocznij szukanie  wpisanego ciągu znaków|Szukaj w dół"));
    row->addWidget(prev);
    row->addWidget(next);
    controls->addLayout(row);

    auto *options = new QHBoxLayout;
    auto *caseBox = new QCheckBox(QStringLiteral("Uwzględnij wielkość liter"), bar);
    caseBox->setObjectName(ObjectNames::CBLiterki);
    applyHint(caseBox, QStringLiteral("Uwzględnij wielkość liter|Zaznaczone: wielkie i małe "
                                      "litery są rozróżniane."));
    auto *wholeBox = new QCheckBox(QStringLiteral("Uwzględnij tylko całe nazwy"), bar);
    wholeBox->setObjectName(ObjectNames::CBFragment);
    applyHint(wholeBox,
              QStringLiteral("Uwzględnij tylko całe nazwy|Wpisany tekst jest wzorcem całej linii:"
                             "\r\n[B][RED]XXX[] znajduje cały ciąg XXX"
                             "\r\n[B][RED]*XXX[] XXX na końcu klucza"
                             "\r\n[B][RED]*XXX*[] XXX w dowolnym miejscu klucza"
                             "\r\n[B][RED]XXX*[] XXX na początku klucza"));
    options->addWidget(caseBox);
    options->addWidget(wholeBox);
    options->addStretch(1);
    controls->addLayout(options);
    layout->addLayout(controls, 1);

    auto *picture = new QLabel(bar);
    picture->setObjectName(ObjectNames::ImageWWW);
    picture->setPixmap(webBadge());
    picture->setCursor(Qt::PointingHandCursor);
    picture->setAccessibleName(QStringLiteral("Strona programu"));
    applyHint(picture, QStringLiteral("Strona programu|Kliknij, aby otworzyć stronę programu."));
    // QLabel has no clicked signal, so the window has to catch the mouse through eventFilter.
    picture->installEventFilter(this);
    layout->addWidget(picture);

    // layout() returns the base type, and the cast is not checked: a parent with another kind of
    // layout would make it invalid.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(bar);
}

void TFOblivionMain::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(ObjectNames::StatusBarIni);
    m_statusBar->setSizeGripEnabled(true);
    m_statusNumber = new QLabel(m_statusBar);
    m_statusNumber->setObjectName(ObjectNames::StatusPanel0);
    // Fixed widths for the line number and the key keep the panels from shifting as their texts
    // change.
    m_statusNumber->setFixedWidth(32);
    m_statusNumber->setAccessibleName(QStringLiteral("Numer linii"));
    AccessibleTexts::readTextAsName(m_statusNumber);
    m_statusKey = new QLabel(m_statusBar);
    m_statusKey->setObjectName(ObjectNames::StatusPanel1);
    m_statusKey->setFixedWidth(450);
    m_statusKey->setAccessibleName(QStringLiteral("Klucz"));
    AccessibleTexts::readTextAsName(m_statusKey);
    m_statusReason = new QLabel(m_statusBar);
    m_statusReason->setObjectName(ObjectNames::StatusPanel2);
    // A long reason is cut, never widens the window.
    m_statusReason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusReason->setAccessibleName(QStringLiteral("Co czyta gra"));
    AccessibleTexts::readTextAsName(m_statusReason);
    m_statusBar->addWidget(m_statusNumber);
    m_statusBar->addWidget(m_statusKey);
    // The stretch of 1 gives this panel whatever the two fixed ones leave. Its own text has no say
    // in the width, because its horizontal policy is Ignored.
    m_statusBar->addWidget(m_statusReason, 1);
    QPalette palette = m_statusBar->palette();
    // The palette is set on the bar, and the three labels inherit the colour as they get no
    // palette of their own here. Changing the bar's palette later therefore recolours them
    // together.
    palette.setColor(QPalette::WindowText, kNavy); // navy until the first lookup
    m_statusBar->setPalette(palette);
    setStatusBar(m_statusBar);
}
