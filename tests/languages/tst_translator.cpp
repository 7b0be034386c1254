/*
 * Checks which parts of a window a language file may change and which stay as the program made
 * them. makeWindow() builds a sample window with Polish texts, file() wraps an XML fragment in the
 * element for that window, and observe() turns one aspect of a control into a string. The
 * table-driven tests parse a fragment, apply it with Translator and compare the string with an
 * expected value, or with the one read before when the change must be refused. The other tests
 * cover several windows, unknown names, geometry, broken XML and dialogs made later. A row works
 * only if its object name, XML element and observation key agree.
 */
#include "common/DragPanel.h"
#include "languages/LanguageFile.h"
#include "languages/Translator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// A window with one control of each kind the files address, some of them on nested panels.
std::unique_ptr<QWidget> makeWindow(const QString &name = QStringLiteral("FNowaGra"))
{
    // The controls are children of the window, directly or through a panel, so the returned
    // pointer frees the whole tree.
    auto window = std::make_unique<QWidget>();
    // The object name is what ties a window to its element in the file. The default matches the
    // element that file() writes.
    window->setObjectName(name);
    window->setWindowTitle(QStringLiteral("Okno"));
    window->setGeometry(100, 100, 400, 300);
    auto *layout = new QVBoxLayout(window.get());
    // The helper returns a plain QObject pointer, so a control that needs further calls is kept in
    // its own variable before it is named.
    auto named = [](QObject *object, const char *objectName) {
        object->setObjectName(QLatin1String(objectName));
        return object;
    };

    // Btn sits two panels down, in Inner within Outer, while the rows name it directly under the
    // window.
    auto *outer = new QFrame(window.get());
    named(outer, "Outer");
    auto *inner = new QWidget(outer);
    named(inner, "Inner");
    named(new QPushButton(QStringLiteral("Przycisk"), inner), "Btn");
    layout->addWidget(outer);
    named(new QLabel(QStringLiteral("Etykieta"), window.get()), "Lbl");
    auto *group = new QGroupBox(QStringLiteral("Grupa"), window.get());
    named(group, "Grp");
    named(new QCheckBox(QStringLiteral("Pole"), group), "Chk");
    named(new QLineEdit(QStringLiteral("tekst"), window.get()), "Edit");
    auto *combo = new QComboBox(window.get());
    named(combo, "Combo");
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // A choice other than the first shows whether translating the items disturbs it: the list
    // reads "a,b,c@1" before translation.
    combo->setCurrentIndex(1);
    auto *list = new QListWidget(window.get());
    named(list, "List");
    list->addItems({QStringLiteral("l0"), QStringLiteral("l1")});
    named(new QPlainTextEdit(QStringLiteral("m0\nm1\nm2"), window.get()), "Memo");
    named(new QLabel(QStringLiteral("t0\nt1"), window.get()), "Lines");
    // An editable list holds text the user may have typed, so it serves the refusal rows, unlike
    // Combo.
    auto *history = new QComboBox(window.get());
    named(history, "History");
    history->setEditable(true);
    history->addItems({QStringLiteral("h0"), QStringLiteral("h1")});
    auto *tree = new QTreeWidget(window.get());
    named(tree, "Tree");
    tree->setColumnCount(2);
    // Walking the whole tree gives n0, n1, n2, but the top level alone gives n0, n2. The two tree
    // rows rely on this difference to tell the ways of counting apart.
    auto *top0 = new QTreeWidgetItem(tree, {QStringLiteral("n0"), QStringLiteral("s0")});
    new QTreeWidgetItem(top0, {QStringLiteral("n1")});
    new QTreeWidgetItem(tree, {QStringLiteral("n2"), QStringLiteral("s2")});
    auto *status = new QStatusBar(window.get());
    named(status, "Status");
    auto *panel0 = new QLabel(QStringLiteral("p0"), status);
    named(panel0, "Panel0");
    auto *panel1 = new QLabel(QStringLiteral("p1"), status);
    named(panel1, "Panel1");
    status->addWidget(panel0);
    status->addWidget(panel1);
    auto *action = new QAction(QStringLiteral("Akcja"), window.get());
    named(action, "Act");
    // Ctrl+S is the taken shortcut that the refusal rows try to give to Quit.
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    auto *quit = new QAction(QStringLiteral("Koniec"), window.get());
    named(quit, "Quit");
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    window->addAction(quit);
    auto *hidden = new QAction(QStringLiteral("Ukryta"), window.get());
    named(hidden, "Hidden");
    hidden->setVisible(false);
    hidden->setEnabled(false);
    // Registers this one action as a command a file may show and enable. The row "a hidden command
    // shown and enabled" depends on it.
    Translator::allowShowing(hidden);
    // DialogTitle is a dynamic property that the program declares and a file may translate. Tag is
    // declared beside it to show that being declared is not enough: it must stay 0.
    action->setProperty("DialogTitle", QStringLiteral("Otwórz"));
    action->setProperty("Tag", 0);
    auto *menu = new QMenu(QStringLiteral("Menu"), window.get());
    named(menu, "Menu1");
    auto *tabs = new QTabWidget(window.get());
    // The page starts without a parent, and addTab() hands it to the tab widget. Its caption is
    // the text of its tab, not something the page shows itself.
    auto *page = new QWidget;
    named(page, "Page1");
    tabs->addTab(page, QStringLiteral("Strona"));
    named(new DragPanel(QStringLiteral("Panel"), window.get()), "Drag");
    named(new QDoubleSpinBox(window.get()), "Real");
    named(new QLabel(QStringLiteral("<a href=\"https://example.org\">strona</a>"), window.get()),
          "Link");
    auto *picture = new QLabel(window.get());
    named(picture, "Picture");
    // A QLabel holds either a picture or a text, and setting a text drops the picture. That is why
    // captions for this label must be refused.
    picture->setPixmap(QPixmap(4, 4));
    auto *free = new QLabel(QStringLiteral("Ico"), window.get());
    named(free, "Free");
    free->move(10, 250);
    // Makes the size equal to the size hint of "Ico". Translation must restore that equality for a
    // longer text.
    free->adjustSize();
    auto *browse = new QAction(QStringLiteral("Przeglądaj"), window.get());
    named(browse, "Browse");
    // A tool tip set explicitly no longer follows the action's text by itself, so the translator
    // has to notice that the two were equal.
    browse->setToolTip(browse->text());
    return window;
}

// Finds a control at any depth by its exact name and type. A missing one is a mistake in the test
// itself, so it ends the program instead of returning null to the caller.
template <typename T> T *object(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// What the user sees of a control, in one text per case.
QString observe(QWidget *w, const QString &what)
{
    // The keys have the form "control.aspect". Giving every aspect as a string lets one table hold
    // texts, numbers and states, and lets refusedProperties() compare before and after without
    // knowing the type.
    if (what == u"window.title")
        return w->windowTitle();
    if (what == u"Btn.text")
        return object<QPushButton>(w, "Btn")->text();
    if (what == u"Btn.toolTip")
        return object<QPushButton>(w, "Btn")->toolTip();
    if (what == u"Btn.whatsThis")
        return object<QPushButton>(w, "Btn")->whatsThis();
    // Searched by type, because the name is the thing under test: after a rename, a search for
    // "Btn" would end the program instead of failing the comparison.
    if (what == u"Btn.objectName")
        return w->findChild<QPushButton *>()->objectName();
    if (what == u"Btn.styleSheet")
        return object<QPushButton>(w, "Btn")->styleSheet();
    if (what == u"Btn.visible")
        return object<QPushButton>(w, "Btn")->isVisibleTo(w) ? u"yes"_qs : u"no"_qs;
    // isVisibleTo() tells whether the button would show if the window did. The window is never
    // shown, so isVisible() would be false either way.
    if (what == u"Btn.enabled")
        return object<QPushButton>(w, "Btn")->isEnabled() ? u"yes"_qs : u"no"_qs;
    if (what == u"Lbl.text")
        return object<QLabel>(w, "Lbl")->text();
    if (what == u"Lbl.format")
        return QString::number(object<QLabel>(w, "Lbl")->textFormat());
    // Joins the text with a size check, so "A much longer caption fits" requires both the new text
    // and a label resized to hold it.
    if (what == u"Free.fits") {
        auto *label = object<QLabel>(w, "Free");
        return label->text() + (label->size() == label->sizeHint() ? u" fits"_qs : u" cut"_qs);
    }
    // The cache key identifies the picture's contents, so a replaced or dropped picture changes
    // the string even if the text stays empty.
    if (what == u"Picture.pixmap") {
        auto *label = object<QLabel>(w, "Picture");
        return QString::number(label->pixmap().cacheKey()) + u'|' + label->text();
    }
    if (what == u"Link.text")
        return object<QLabel>(w, "Link")->text();
    if (what == u"Browse.toolTip")
        return object<QAction>(w, "Browse")->toolTip();
    if (what == u"Lbl.alignment")
        return QString::number(int(object<QLabel>(w, "Lbl")->alignment()));
    if (what == u"Grp.title")
        return object<QGroupBox>(w, "Grp")->title();
    if (what == u"Chk.text")
        return object<QCheckBox>(w, "Chk")->text();
    if (what == u"Edit.text")
        return object<QLineEdit>(w, "Edit")->text();
    if (what == u"Edit.echoMode")
        return QString::number(object<QLineEdit>(w, "Edit")->echoMode());
    if (what == u"Edit.maxLength")
        return QString::number(object<QLineEdit>(w, "Edit")->maxLength());
    if (what == u"Combo.items") {
        auto *box = object<QComboBox>(w, "Combo");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items.join(u',') + u'@' + QString::number(box->currentIndex());
    }
    if (what == u"List.items") {
        auto *list = object<QListWidget>(w, "List");
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items.join(u',');
    }
    if (what == u"Memo.text")
        return object<QPlainTextEdit>(w, "Memo")->toPlainText();
    if (what == u"Lines.text")
        return object<QLabel>(w, "Lines")->text();
    // Ends with the current text, not the index, because the edit field can hold something that is
    // in no item. It starts as "h0,h1@h0".
    if (what == u"History.items") {
        auto *box = object<QComboBox>(w, "History");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items.join(u',') + u'@' + box->currentText();
    }
    if (what == u"Combo.current")
        return object<QComboBox>(w, "Combo")->currentText();
    if (what == u"Quit.shortcut")
        return object<QAction>(w, "Quit")->shortcut().toString(QKeySequence::PortableText);
    if (what == u"Hidden.state") {
        auto *action = object<QAction>(w, "Hidden");
        return (action->isVisible() ? u"shown"_qs : u"hidden"_qs) +
               (action->isEnabled() ? u",enabled"_qs : u",disabled"_qs);
    }
    // Three digits for enabled, updates enabled and hidden. A window that has not been shown and
    // is otherwise normal reads "111".
    if (what == u"window.state")
        return QString::number(w->isEnabled()) + QString::number(w->updatesEnabled()) +
               QString::number(w->isHidden());
    // Position and size without the window manager's frame, in the form "100,100 400x300".
    if (what == u"window.geometry") {
        const QRect frame = w->geometry();
        return QStringLiteral("%1,%2 %3x%4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    }
    if (what == u"Btn.width")
        return QString::number(object<QPushButton>(w, "Btn")->width());
    // The iterator visits a parent before its children, so the untouched tree reads
    // "n0/s0,n1/,n2/s2". Item n1 has no second column, hence the empty text after its slash.
    if (what == u"Tree.items") {
        QStringList items;
        for (QTreeWidgetItemIterator it(object<QTreeWidget>(w, "Tree")); *it; ++it)
            items.append((*it)->text(0) + u'/' + (*it)->text(1));
        return items.join(u',');
    }
    // The minimum width of Panel1 is included because that is where a panel's Width attribute is
    // expected to arrive.
    if (what == u"Status.panels")
        return object<QLabel>(w, "Panel0")->text() + u',' + object<QLabel>(w, "Panel1")->text() +
               u',' + QString::number(object<QLabel>(w, "Panel1")->minimumWidth());
    if (what == u"Act.text")
        return object<QAction>(w, "Act")->text();
    if (what == u"Act.shortcut")
        return object<QAction>(w, "Act")->shortcut().toString(QKeySequence::PortableText);
    if (what == u"Act.dialog")
        return object<QAction>(w, "Act")->property("DialogTitle").toString() + u',' +
               object<QAction>(w, "Act")->property("Tag").toString();
    if (what == u"Menu1.title")
        return object<QMenu>(w, "Menu1")->title();
    if (what == u"Menu1.toolTip")
        return object<QMenu>(w, "Menu1")->menuAction()->toolTip();
    if (what == u"Page1.tab") {
        auto *tabs = w->findChild<QTabWidget *>();
        return tabs->tabText(0);
    }
    if (what == u"Drag.title")
        return object<DragPanel>(w, "Drag")->titleStrip()->text();
    if (what == u"Real.value")
        return QString::number(object<QDoubleSpinBox>(w, "Real")->value());
    // Family, point size and style, with a pixel size added only when one is set. QFont reports a
    // point size of -1 in that case, so a 16-pixel Serif reads "Serif,-1,,16px", with nothing
    // between the commas for the missing style.
    if (what == u"Lbl.font" || what == u"window.font") {
        const QFont font = what == u"Lbl.font" ? object<QLabel>(w, "Lbl")->font() : w->font();
        return font.family() + u',' + QString::number(font.pointSize()) + u',' +
               (font.bold() ? u"bold"_qs : u""_qs) + (font.italic() ? u"italic"_qs : u""_qs) +
               (font.pixelSize() > 0 ? u","_qs + QString::number(font.pixelSize()) + u"px"_qs
                                     : u""_qs);
    }
    // Reached by a misspelled key. qFatal() does not return, so no value is needed after it.
    qFatal("unknown observation %s", qPrintable(what));
}

// Attributes land on the window's own element and the body inside it. The result is a complete
// document, so a row has to spell out only the part it is about.
QByteArray file(const QByteArray &windowBody, const QByteArray &windowAttributes = {})
{
    return "<Application><FNowaGra " + windowAttributes + ">" + windowBody +
           "</FNowaGra></Application>";
}

} // namespace

// The class has no fields. Each test builds its own windows, so the tests do not depend on their
// order.
class TestTranslator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void properties_data();
    void properties();
    void unknownNamesAreSkipped();
    void otherWindowsAreUntouched();
    void refusedProperties_data();
    void refusedProperties();
    void geometryIsTheProgramsOwn();
    void visibleNeverOpensAWindow();
    void brokenFileAppliesWhatCameBefore();
    void windowMadeLaterTranslatesItself();
};

void TestTranslator::properties_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    QTest::newRow("window caption")
        << file({}, "Caption=\"Window\"") << u"window.title"_qs << u"Window"_qs;
    QTest::newRow("control on a nested panel, named in the window")
        << file("<Btn Caption=\"Button\"/>") << u"Btn.text"_qs << u"Button"_qs;
    QTest::newRow("letter case of names")
        << file("<bTN cAPTION=\"Button\"/>") << u"Btn.text"_qs << u"Button"_qs;
    // The root element is called "a" here and "Application" in file(), so the root's name plays no
    // part in the match.
    QTest::newRow("window element in other case")
        << QByteArray("<a><fnowagra Caption=\"W\"/></a>") << u"window.title"_qs << u"W"_qs;
    // The hint is split at the bar: the part before it becomes the tool tip, and the part after it
    // the longer help text checked by the next row.
    QTest::newRow("short hint") << file("<Btn Hint=\"Short|Long [B]bold[]\"/>") << u"Btn.toolTip"_qs
                                << u"Short"_qs;
    // The [B] and [] marks in the long part turn into an HTML span, since What's This text can
    // show rich text.
    QTest::newRow("long hint") << file("<Btn Hint=\"Short|Long [B]bold[]\"/>")
                               << u"Btn.whatsThis"_qs
                               << u"Long <span style=\"font-weight:bold\">bold</span>"_qs;
    QTest::newRow("label caption")
        << file("<Lbl Caption=\"Label\"/>") << u"Lbl.text"_qs << u"Label"_qs;
    // The XML holds a backslash and the letter n, not a line break. The first pair becomes a line
    // break and the second stays as two characters.
    QTest::newRow("only the first \\n breaks")
        << file("<Lbl Caption=\"a\\nb\\nc\"/>") << u"Lbl.text"_qs << u"a\nb\\nc"_qs;
    // The entities decode to an img tag. A label left to detect its format would treat that as
    // HTML and try to load the file, so the format must be fixed to plain text.
    QTest::newRow("label text stays plain")
        << file("<Lbl Caption=\"&lt;img src='/etc/hosts'&gt;\"/>") << u"Lbl.format"_qs
        << QString::number(Qt::PlainText);
    QTest::newRow("a link is the program's own")
        << file("<Link Caption=\"&lt;a href='file:///bin/sh'&gt;x&lt;/a&gt;\"/>") << u"Link.text"_qs
        << u"<a href=\"https://example.org\">strona</a>"_qs;
    // The file sets just the caption. The tool tip equalled the old caption, so it has to change
    // along with it.
    QTest::newRow("a tool tip repeating the caption follows it")
        << file("<Browse Caption=\"Browse\"/>") << u"Browse.toolTip"_qs << u"Browse"_qs;
    QTest::newRow("a control sized to its text fits the new one")
        << file("<Free Caption=\"A much longer caption\"/>") << u"Free.fits"_qs
        << u"A much longer caption fits"_qs;
    QTest::newRow("group box caption")
        << file("<Grp Caption=\"Group\"/>") << u"Grp.title"_qs << u"Group"_qs;
    QTest::newRow("group box title")
        << file("<Grp Title=\"Group\"/>") << u"Grp.title"_qs << u"Group"_qs;
    // Chk can be addressed inside the element of its group box as well as directly under the
    // window.
    QTest::newRow("component named inside another control")
        << file("<Grp><Chk Caption=\"Box\"/></Grp>") << u"Chk.text"_qs << u"Box"_qs;
    QTest::newRow("button text") << file("<Btn Text=\"Go\"/>") << u"Btn.text"_qs << u"Go"_qs;
    // The number replaces the whole value: 2 is AlignRight, and the default vertical centring is
    // gone.
    QTest::newRow("enum by number")
        << file("<Lbl Alignment=\"2\"/>") << u"Lbl.alignment"_qs << u"2"_qs;
    // One unknown name discards the whole set. AlignRight alone is not applied, and the label
    // keeps its default of left and vertically centred.
    QTest::newRow("unknown enum name kept")
        << file("<Lbl Alignment=\"[AlignRight, Loud]\"/>") << u"Lbl.alignment"_qs
        << QString::number(int(Qt::AlignLeft | Qt::AlignVCenter));
    QTest::newRow("set by its text form")
        << file("<Lbl Alignment=\"[AlignRight, AlignBottom]\"/>") << u"Lbl.alignment"_qs
        << QString::number(int(Qt::AlignRight | Qt::AlignBottom));
    QTest::newRow("menu caption") << file("<Menu1 Caption=\"Menu\"/>") << u"Menu1.title"_qs
                                  << u"Menu"_qs;
    QTest::newRow("menu hint") << file("<Menu1 Hint=\"Choose|Long\"/>") << u"Menu1.toolTip"_qs
                               << u"Choose"_qs;
    QTest::newRow("action caption")
        << file("<Act Caption=\"&amp;Action\"/>") << u"Act.text"_qs << u"&Action"_qs;
    QTest::newRow("shortcut by its text")
        << file("<Act ShortCut=\"Ctrl+Shift+K\"/>") << u"Act.shortcut"_qs << u"Ctrl+Shift+K"_qs;
    // Both properties exist on the action, but only the title may change, so the result is
    // "Open,0" and not "Open,7".
    QTest::newRow("declared title, not the tag")
        << file("<Act DialogTitle=\"Open\" Tag=\"7\"/>") << u"Act.dialog"_qs << u"Open,0"_qs;
    // "True" and "1" are both read as true.
    QTest::newRow("a hidden command shown and enabled")
        << file("<Hidden Visible=\"True\" Enabled=\"1\"/>") << u"Hidden.state"_qs
        << u"shown,enabled"_qs;
    QTest::newRow("tab page caption")
        << file("<Page1 Caption=\"Page\"/>") << u"Page1.tab"_qs << u"Page"_qs;
    QTest::newRow("drag panel caption")
        << file("<Drag Caption=\"Panel\"/>") << u"Drag.title"_qs << u"Panel"_qs;
    // Index 0 turns a into A, index 2 turns c into C, and index 3 lies past the last of three
    // items and is ignored. Item b and the choice at index 1 stay, which gives "A,b,C@1".
    QTest::newRow("items by index, beyond the end skipped")
        << file("<Combo><Items><I Index=\"0\" Value=\"A\"/><I Index=\"2\" Value=\"C\"/>"
                "<I Index=\"3\" Value=\"D\"/></Items></Combo>")
        << u"Combo.items"_qs << u"A,b,C@1"_qs;
    // Unlike indexed entries, a CDATA block replaces the whole list: a, b, c becomes x, y. The
    // choice stays at index 1, now y.
    QTest::newRow("items by CDATA") << file("<Combo><Items><![CDATA[x\ny]]></Items></Combo>")
                                    << u"Combo.items"_qs << u"x,y@1"_qs;
    QTest::newRow("list items") << file("<List><Items><I Index=\"1\" Value=\"L\"/></Items></List>")
                                << u"List.items"_qs << u"l0,L"_qs;
    QTest::newRow("label lines by index")
        << file("<Lines><Lines><I Index=\"1\" Value=\"T\"/></Lines></Lines>") << u"Lines.text"_qs
        << u"t0\nT"_qs;
    // An XML parser turns a carriage return and line feed into one line feed, so the label gets a
    // plain line break.
    QTest::newRow("label lines by CDATA")
        << file("<Lines><Lines><![CDATA[new\r\ntext]]></Lines></Lines>") << u"Lines.text"_qs
        << u"new\ntext"_qs;
    // Without a Column attribute the index counts all nodes, parents before children: 1 is the
    // child n1 and 2 is n2. Index 9 does not exist and is skipped.
    QTest::newRow("tree nodes over the whole tree")
        << file("<Tree><Items><N Index=\"1\" Value=\"child\"/><N Index=\"2\" Value=\"second\"/>"
                "<N Index=\"9\" Value=\"none\"/></Items></Tree>")
        << u"Tree.items"_qs << u"n0/s0,child/,second/s2"_qs;
    // With a Column attribute the index counts top-level rows only, so index 1 is now n2 and its
    // second column becomes "sub". Column 5 is beyond the two columns and is skipped.
    QTest::newRow("list-view items by column")
        << file("<Tree><Items><N Index=\"1\" Column=\"1\" Value=\"sub\"/>"
                "<N Index=\"0\" Column=\"0\" Value=\"cap\"/><N Index=\"0\" Column=\"5\" "
                "Value=\"no\"/></Items></Tree>")
        << u"Tree.items"_qs << u"cap/s0,n1/,n2/sub"_qs;
    QTest::newRow("status bar panels")
        << file("<Status><Panels><P Index=\"1\" Text=\"Key\" Width=\"120\"/>"
                "<P Index=\"5\" Text=\"none\"/></Panels></Status>")
        << u"Status.panels"_qs << u"p0,Key,120"_qs;
    QTest::newRow("font")
        << file("<Lbl><Font Name=\"Serif\" Size=\"15\" Style=\"[fsBold,fsItalic]\"/></Lbl>")
        << u"Lbl.font"_qs << u"Serif,15,bolditalic"_qs;
    // A negative Height gives the height of the letters in pixels, so -16 becomes a pixel size of
    // 16 and no point size remains.
    QTest::newRow("font by its letters' height")
        << file("<Lbl><Font Name=\"Serif\" Height=\"-16\"/></Lbl>") << u"Lbl.font"_qs
        << u"Serif,-1,,16px"_qs;
    // The skipped attribute comes first on purpose: the caption after it in the same element must
    // still be applied.
    QTest::newRow("event property skipped")
        << file("<Btn OnClick=\"Quit\" Caption=\"B\"/>") << u"Btn.text"_qs << u"B"_qs;
}

// A language file comes from anyone: what it may not do leaves the control as the program made
// it, whatever else the element holds.
void TestTranslator::refusedProperties_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("what");

    QTest::newRow("name") << file("<Btn Name=\"Other\" objectName=\"Other\"/>")
                          << u"Btn.objectName"_qs;
    QTest::newRow("style sheet") << file("<Btn styleSheet=\"background:url(/etc/x)\"/>")
                                 << u"Btn.styleSheet"_qs;
    QTest::newRow("floating-point property") << file("<Real Value=\"3.5\"/>") << u"Real.value"_qs;
    // Text in an edit box is the user's data and not a label, so neither this row nor the memo
    // rows below may change it.
    QTest::newRow("text of an edit box") << file("<Edit Text=\"typed\"/>") << u"Edit.text"_qs;
    QTest::newRow("text of a memo")
        << file("<Memo Text=\"x\" PlainText=\"y\"/>") << u"Memo.text"_qs;
    QTest::newRow("memo lines by index")
        << file("<Memo><Lines><I Index=\"1\" Value=\"M\"/></Lines></Memo>") << u"Memo.text"_qs;
    QTest::newRow("memo lines by CDATA")
        << file("<Memo><Lines><![CDATA[new\r\ntext]]></Lines></Memo>") << u"Memo.text"_qs;
    QTest::newRow("items of an edited list")
        << file("<History Text=\"x\" CurrentText=\"y\"><Items><I Index=\"0\" Value=\"z\"/>"
                "</Items></History>")
        << u"History.items"_qs;
    // Items of this list can be translated, but which one is chosen cannot: the current text must
    // stay b.
    QTest::newRow("choice of a list")
        << file("<Combo Text=\"c\" CurrentIndex=\"2\"/>") << u"Combo.current"_qs;
    QTest::newRow("length limit") << file("<Edit maxLength=\"3\"/>") << u"Edit.maxLength"_qs;
    QTest::newRow("echo mode") << file("<Edit EchoMode=\"password\"/>") << u"Edit.echoMode"_qs;
    // Visibility works in one direction. A file may reveal a command registered with
    // allowShowing(), as in the accepted rows, but may not hide or disable a control.
    QTest::newRow("hiding a control") << file("<Btn Visible=\"False\"/>") << u"Btn.visible"_qs;
    QTest::newRow("disabling a control") << file("<Btn Enabled=\"false\"/>") << u"Btn.enabled"_qs;
    QTest::newRow("disabling or freezing the window")
        << file({}, "Enabled=\"False\" updatesEnabled=\"False\" Visible=\"False\"")
        << u"window.state"_qs;
    // Return and Escape accept and cancel a dialog, and a shortcut on either would take the key
    // away from that use.
    QTest::newRow("shortcut Return") << file("<Quit ShortCut=\"Return\"/>") << u"Quit.shortcut"_qs;
    QTest::newRow("shortcut Escape") << file("<Quit ShortCut=\"Esc\"/>") << u"Quit.shortcut"_qs;
    // The forbidden key is the second step of a two-step shortcut, so checking just the first step
    // would let it through.
    QTest::newRow("shortcut ending in Enter")
        << file("<Quit ShortCut=\"Ctrl+K, Ctrl+Enter\"/>") << u"Quit.shortcut"_qs;
    QTest::newRow("shortcut of another command")
        << file("<Quit ShortCut=\"Ctrl+S\"/>") << u"Quit.shortcut"_qs;
    // Act already answers to Ctrl+S. A longer sequence that begins with the same keys would
    // compete with it, even though the two shortcuts are not equal.
    QTest::newRow("keys that start another command's")
        << file("<Quit ShortCut=\"Ctrl+S, X\"/>") << u"Quit.shortcut"_qs;
    // An empty text would strip the command of its key, so Quit must keep Ctrl+Q.
    QTest::newRow("no shortcut at all") << file("<Quit ShortCut=\"\"/>") << u"Quit.shortcut"_qs;
    QTest::newRow("shortcut that is no key")
        << file("<Quit ShortCut=\"Ctrl+Nothing\"/>") << u"Quit.shortcut"_qs;
    QTest::newRow("caption of a picture")
        << file("<Picture Caption=\"Ikona\" Text=\"x\"/>") << u"Picture.pixmap"_qs;
    // Tries attributes, CDATA and indexed lines in one element, since each could be a way to put
    // text on the label and lose its picture.
    QTest::newRow("lines of a picture")
        << file("<Picture Hint=\"Ikona\" Filter=\"*.ico\" Tag=\"1\" Name=\"Obraz\">"
                "<Items><![CDATA[Ikona]]></Items><Lines><I Index=\"0\" Value=\"x\"/></Lines>"
                "</Picture>")
        << u"Picture.pixmap"_qs;
    // CDATA carries the tag unescaped. The caption route to this label is covered in the accepted
    // rows, where the text also stays the program's own.
    QTest::newRow("lines of a link")
        << file("<Link><Lines><![CDATA[<a href=\"file:///bin/sh\">x</a>]]></Lines></Link>")
        << u"Link.text"_qs;
    // A Font element directly under the window addresses the window's own font, which child
    // controls inherit. Both ways of giving the size are far too large here.
    QTest::newRow("a huge font") << file("<Font Height=\"300\" Size=\"300\"/>")
                                 << u"window.font"_qs;
    QTest::newRow("a tiny font") << file("<Lbl><Font Size=\"1\" Height=\"-2\"/></Lbl>")
                                 << u"Lbl.font"_qs;
}

void TestTranslator::refusedProperties()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, what);
    const std::unique_ptr<QWidget> window = makeWindow();
    // Read from the same window before translating, so a row needs no expected value and does not
    // depend on the platform's defaults.
    const QString before = observe(window.get(), what);
    const LanguageFile language = LanguageFile::parse(xml);
    // Malformed XML in a row could leave the control unchanged and look like a refusal, so the
    // fragment has to parse completely first.
    QVERIFY2(language.isComplete(), qPrintable(language.errorString()));
    Translator::translateWindow(language, window.get());
    QCOMPARE(observe(window.get(), what), before);
}

void TestTranslator::properties()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    const std::unique_ptr<QWidget> window = makeWindow();
    const LanguageFile language = LanguageFile::parse(xml);
    QVERIFY2(language.isComplete(), qPrintable(language.errorString()));
    Translator::translateWindow(language, window.get());
    QCOMPARE(observe(window.get(), what), expected);
}

void TestTranslator::unknownNamesAreSkipped()
{
    const std::unique_ptr<QWidget> window = makeWindow();
    // Nothing names no control, Colour no property and Unknown no child element. The work must go
    // on after each one, and the second Lbl element still applies although the first held nothing
    // usable.
    Translator::translateWindow(
        LanguageFile::parse(file("<Nothing Caption=\"x\"/><Btn Colour=\"red\" Caption=\"B\"/>"
                                 "<Lbl><Unknown Value=\"1\"/></Lbl><Lbl Caption=\"L\"/>")),
        window.get());
    QCOMPARE(observe(window.get(), u"Btn.text"_qs), u"B"_qs);
    QCOMPARE(observe(window.get(), u"Lbl.text"_qs), u"L"_qs);
}

void TestTranslator::otherWindowsAreUntouched()
{
    const std::unique_ptr<QWidget> named = makeWindow();
    const std::unique_ptr<QWidget> other = makeWindow(QStringLiteral("AboutBox"));
    const LanguageFile language = LanguageFile::parse(
        "<a><FNowaGra><Btn Caption=\"B\"/></FNowaGra><NoSuchWindow Caption=\"x\"/></a>");
    // Both windows hold the same controls and differ only in object name, so the caption for Btn
    // must reach just the window whose element contains it. The element NoSuchWindow matches
    // neither of them.
    Translator::translateWindows(language, {named.get(), other.get()});
    QCOMPARE(observe(named.get(), u"Btn.text"_qs), u"B"_qs);
    QCOMPARE(observe(other.get(), u"Btn.text"_qs), u"Przycisk"_qs);
    QCOMPARE(observe(other.get(), u"window.title"_qs), u"Okno"_qs);
}

void TestTranslator::geometryIsTheProgramsOwn()
{
    const std::unique_ptr<QWidget> window = makeWindow();
    const QString frame = observe(window.get(), u"window.geometry"_qs);
    const QString button = observe(window.get(), u"Btn.width"_qs);
    // The values are extreme, such as a width of 0 and a position far off the screen, so applying
    // even one of them would show in the comparison.
    Translator::translateWindow(
        LanguageFile::parse(file("<Btn Width=\"0\" Height=\"999999\"/>",
                                 "Left=\"-5000\" Top=\"99999\" Width=\"0\" Height=\"50\"")),
        window.get());
    QCOMPARE(observe(window.get(), u"window.geometry"_qs), frame);
    QCOMPARE(observe(window.get(), u"Btn.width"_qs), button);
}

void TestTranslator::visibleNeverOpensAWindow()
{
    const std::unique_ptr<QWidget> window = makeWindow();
    // Visible on a window would open it in the middle of translating. The window was never shown,
    // so it must still be closed afterwards.
    Translator::translateWindow(LanguageFile::parse(file({}, "Visible=\"True\"")), window.get());
    QVERIFY(!window->isVisible());
}

void TestTranslator::brokenFileAppliesWhatCameBefore()
{
    const std::unique_ptr<QWidget> window = makeWindow();
    // The closing tag of Lbl arrives while Grp is still open, which is where parsing stops. The
    // window, Btn and Lbl were read before that point, so they are translated even though Lbl was
    // never closed properly. Chk comes after it and keeps "Pole".
    const LanguageFile language =
        LanguageFile::parse("<a><FNowaGra Caption=\"W\"><Btn Caption=\"B\"/><Lbl Caption=\"L\">"
                            "<Grp Caption=\"G\"></Lbl><Chk Caption=\"C\"/></FNowaGra></a>");
    QVERIFY(!language.isComplete());
    Translator::translateWindow(language, window.get());
    QCOMPARE(observe(window.get(), u"window.title"_qs), u"W"_qs);
    QCOMPARE(observe(window.get(), u"Btn.text"_qs), u"B"_qs);
    QCOMPARE(observe(window.get(), u"Lbl.text"_qs), u"L"_qs);
    QCOMPARE(observe(window.get(), u"Chk.text"_qs), u"Pole"_qs);
}

// A dialog made over the main window takes the language the main window keeps; one made over
// no such window keeps its own texts.
void TestTranslator::windowMadeLaterTranslatesItself()
{
    QWidget main;
    // The main window owns the language holder as a child, and dialogs find it through their
    // parents.
    auto *active = new ActiveLanguage(&main);
    const std::unique_ptr<QWidget> before = makeWindow();
    // The dialog now has two owners, the parent and the unique_ptr. It is declared after main and
    // so destroyed first, which also removes it from the parent's children and prevents a second
    // delete.
    before->setParent(&main, Qt::Dialog);
    // No file has been set yet, so the dialog keeps its own text. Setting one later does not reach
    // back to it by itself.
    Translator::translateNewWindow(before.get());
    QCOMPARE(observe(before.get(), u"Btn.text"_qs), u"Przycisk"_qs);

    active->setFile(LanguageFile::parse(file("<Btn Caption=\"B\"/>")));
    QWidget panel(&main);
    // The second parent is a panel inside the main window, so the search has to climb past the
    // immediate parent to find the language.
    for (QWidget *parent : {static_cast<QWidget *>(&main), &panel}) {
        const std::unique_ptr<QWidget> after = makeWindow();
        after->setParent(parent, Qt::Dialog);
        Translator::translateNewWindow(after.get());
        QCOMPARE(observe(after.get(), u"Btn.text"_qs), u"B"_qs);
    }
    // This dialog has no parent, so there is nothing to lead it to the language that the main
    // window still holds.
    const std::unique_ptr<QWidget> alone = makeWindow();
    Translator::translateNewWindow(alone.get());
    QCOMPARE(observe(alone.get(), u"Btn.text"_qs), u"Przycisk"_qs);
}

QTEST_MAIN(TestTranslator)
#include "tst_translator.moc"
