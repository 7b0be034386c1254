#pragma once

#include <QLatin1String>

// The object names of the main window's controls, written once: the window names its widgets
// with them, tests and language files find the widgets by them. A language file keys its texts
// on these names, so a name never changes.
namespace ObjectNames {

#define ZANTIX_OBJECT_NAME(name) inline constexpr QLatin1String name{#name};

// The window, its menu bar, toolbar and status bar.
ZANTIX_OBJECT_NAME(FOblivionMain)
ZANTIX_OBJECT_NAME(MainMenuINI)
ZANTIX_OBJECT_NAME(ToolBar1)
ZANTIX_OBJECT_NAME(ToolButton1)
ZANTIX_OBJECT_NAME(BWczytajPolik)
ZANTIX_OBJECT_NAME(BZapiszPolik)
ZANTIX_OBJECT_NAME(ABLng)
ZANTIX_OBJECT_NAME(LZANTIXINI)
ZANTIX_OBJECT_NAME(StatusBarIni)
ZANTIX_OBJECT_NAME(StatusPanel0)
ZANTIX_OBJECT_NAME(StatusPanel1)
ZANTIX_OBJECT_NAME(StatusPanel2)

// Toolbar commands.
ZANTIX_OBJECT_NAME(CzytajZANTIXIni)
ZANTIX_OBJECT_NAME(Zapisz_INI)

// The "Gra" menu.
ZANTIX_OBJECT_NAME(Gra1)
ZANTIX_OBJECT_NAME(Gra1Item)
ZANTIX_OBJECT_NAME(ZapiszJako)
ZANTIX_OBJECT_NAME(PrzywrocKopie)
ZANTIX_OBJECT_NAME(Add1)
ZANTIX_OBJECT_NAME(EditGameMnu)
ZANTIX_OBJECT_NAME(EditGameMnuItem)
ZANTIX_OBJECT_NAME(Delete1)
ZANTIX_OBJECT_NAME(Delete1Item)
ZANTIX_OBJECT_NAME(EdycjaListyGame)

// The comparison menu.
ZANTIX_OBJECT_NAME(CompareFilesIni)
ZANTIX_OBJECT_NAME(CompareFilesIniItem)
ZANTIX_OBJECT_NAME(Nowewyszukiwanie1)
ZANTIX_OBJECT_NAME(Pokawyniki1)
ZANTIX_OBJECT_NAME(PorownajZDomyslnym)

ZANTIX_OBJECT_NAME(RunGame)
ZANTIX_OBJECT_NAME(Zakocz1)

// The "Inne" menu.
ZANTIX_OBJECT_NAME(Inne1)
ZANTIX_OBJECT_NAME(Inne1Item)
ZANTIX_OBJECT_NAME(Wersjejzykowe1)
ZANTIX_OBJECT_NAME(Wersjejzykowe1Item)
ZANTIX_OBJECT_NAME(VerAdd)
ZANTIX_OBJECT_NAME(VerEdit)
ZANTIX_OBJECT_NAME(VerEditItem)
ZANTIX_OBJECT_NAME(VerDel)
ZANTIX_OBJECT_NAME(VerDelItem)
ZANTIX_OBJECT_NAME(Czcionka1)
ZANTIX_OBJECT_NAME(TloTree1)
ZANTIX_OBJECT_NAME(InfoProgram)
ZANTIX_OBJECT_NAME(Raport1)
ZANTIX_OBJECT_NAME(Naprawatabel1)
ZANTIX_OBJECT_NAME(CoToJest1)

// The tree's pop-up menu.
ZANTIX_OBJECT_NAME(PopupMenutINI)
ZANTIX_OBJECT_NAME(PowrotIDT)
ZANTIX_OBJECT_NAME(RozwinListe)
ZANTIX_OBJECT_NAME(ZwinListe)
ZANTIX_OBJECT_NAME(KopiaRow)
ZANTIX_OBJECT_NAME(DrukujIDT)
ZANTIX_OBJECT_NAME(DodajSINI)
ZANTIX_OBJECT_NAME(DodajKINI)
ZANTIX_OBJECT_NAME(KasujLinie)
ZANTIX_OBJECT_NAME(PrzeniesWiersz)
ZANTIX_OBJECT_NAME(PrzejdzDoWpisuGry)
ZANTIX_OBJECT_NAME(Cofnij)
ZANTIX_OBJECT_NAME(Ponow)

// The description memo's pop-up menu.
ZANTIX_OBJECT_NAME(PopupMenuOpisIni)
ZANTIX_OBJECT_NAME(MenuItemPowrot)
ZANTIX_OBJECT_NAME(MenuItemLoad)
ZANTIX_OBJECT_NAME(MenuItemRestore)
ZANTIX_OBJECT_NAME(MenuItemSave)
ZANTIX_OBJECT_NAME(UzupelnijOpis1)
ZANTIX_OBJECT_NAME(MenuItemHistory)
ZANTIX_OBJECT_NAME(SelectAll)
ZANTIX_OBJECT_NAME(CopyM)
ZANTIX_OBJECT_NAME(DeleteM)
ZANTIX_OBJECT_NAME(PasteM)

// The language button's menu.
ZANTIX_OBJECT_NAME(PopupMenuLng)
ZANTIX_OBJECT_NAME(lngENU)
ZANTIX_OBJECT_NAME(lngPLK)

// The tree area and its floating panels.
ZANTIX_OBJECT_NAME(PG2Host)
ZANTIX_OBJECT_NAME(SplitterINI)
ZANTIX_OBJECT_NAME(RPG20)
ZANTIX_OBJECT_NAME(RPG21)
ZANTIX_OBJECT_NAME(TreeViewINI)
ZANTIX_OBJECT_NAME(DragPanelKey)
ZANTIX_OBJECT_NAME(DragPanelMove)
ZANTIX_OBJECT_NAME(DragPanelDiff)

// The description area.
ZANTIX_OBJECT_NAME(RPG22)
ZANTIX_OBJECT_NAME(AutoPanel1)
ZANTIX_OBJECT_NAME(RPG22Save)
ZANTIX_OBJECT_NAME(RPG22Cancel)
ZANTIX_OBJECT_NAME(DBMText)

// The search bar.
ZANTIX_OBJECT_NAME(PG3)
ZANTIX_OBJECT_NAME(LSzukaj)
ZANTIX_OBJECT_NAME(SearchText)
ZANTIX_OBJECT_NAME(ButtonINIPrev)
ZANTIX_OBJECT_NAME(ButtonININext)
ZANTIX_OBJECT_NAME(CBLiterki)
ZANTIX_OBJECT_NAME(CBFragment)
ZANTIX_OBJECT_NAME(ImageWWW)
// The bar that says another program changed the file.
ZANTIX_OBJECT_NAME(PanelZmianaPliku)
ZANTIX_OBJECT_NAME(LZmianaPliku)
ZANTIX_OBJECT_NAME(BWczytajPonownie)
ZANTIX_OBJECT_NAME(BZostaw)

#undef ZANTIX_OBJECT_NAME

} // namespace ObjectNames
