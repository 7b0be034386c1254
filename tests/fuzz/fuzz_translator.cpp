// A language file read and applied to a window of named controls: reading the file and parsing
// its bytes agree, and applying it sets only what a translation needs: no name, icon, address or
// style changes, no input control's text or limit, no control is hidden or disabled, no window
// opens, no control grows past the screen, fonts stay readable, and no command takes Return,
// Escape or another command's keys.
#include "FuzzSupport.h"
#include "languages/LanguageFile.h"
#include "languages/Translator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Builds three windows of named controls once, then applies every input to them as a language
// file. Before each application the guarded state of every named object is written down as a
// string, and afterwards it is taken again and compared, so a difference shows up as plain text.
// Sizes, fonts and shortcuts may change, so they are held to limits instead. The windows are never
// reset: what one input changed is the starting point of the next, and the limits therefore also
// catch growth that adds up over many inputs.
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    parent->layout()->addWidget(widget);
    return widget;
}

// A window of each kind of control the language files name, under the names they use.
std::unique_ptr<QMainWindow> makeWindow(const char *name)
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QLatin1String(name));
    window->setWindowFilePath(QStringLiteral("/tmp/Oblivion.ini"));
    window->setWindowIcon(QIcon(QPixmap(16, 16)));
    auto *central = new QWidget(window.get());
    central->setObjectName(QStringLiteral("Panel1"));
    // Must come before the first control is added, because the helper above adds to the parent's
    // layout without testing that there is one.
    central->setLayout(new QVBoxLayout);
    window->setCentralWidget(central);
    named<QLabel>(central, "Label1");
    named<QLabel>(central, "LNowaNameGame");
    named<QLineEdit>(central, "ENowaNAmeGame");
    // The icon gives this button a cache key of its own, so replacing the icon shows in the
    // guarded state.
    named<QPushButton>(central, "ENowaDodaj")->setIcon(QIcon(QPixmap(8, 8)));
    named<QPushButton>(central, "BAnuluj");
    named<QCheckBox>(central, "CheckBox1");
    named<QComboBox>(central, "ComboBox1")->addItems({QStringLiteral("a"), QStringLiteral("b")});
    named<QGroupBox>(central, "GroupBox1")->setLayout(new QVBoxLayout);
    named<QPlainTextEdit>(central, "Memo1");
    named<QSpinBox>(central, "SpinEdit1");
    named<QListWidget>(central, "ListBox1")->addItem(QStringLiteral("x"));
    named<QTreeWidget>(central, "ListView1")->setColumnCount(2);
    QLabel *image = named<QLabel>(central, "ImageIcoGame");
    image->setPixmap(QPixmap(4, 4));
    image->setProperty("Filter", QStringLiteral("*.bmp"));
    image->setProperty("Tag", 3);
    QMenu *menu = window->menuBar()->addMenu(QStringLiteral("Gra"));
    menu->setObjectName(QStringLiteral("Gra1"));
    QAction *open = menu->addAction(QStringLiteral("Open"));
    open->setObjectName(QStringLiteral("CzytajZANTIXIni"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction *run = menu->addAction(QStringLiteral("Run"));
    run->setObjectName(QStringLiteral("RunGame"));
    // The data of an action is part of its guarded state, unlike its visible text.
    run->setData(QStringLiteral("Oblivion.exe"));
    return window;
}

// What a language file must never change, as text: names, files, icons, styles, addresses.
QString guarded(QObject *object)
{
    QString state =
        object->objectName() + u'|' + QString::fromLatin1(object->metaObject()->className());
    if (auto *action = qobject_cast<QAction *>(object))
        state += u'|' + action->data().toString() + QString::number(action->isEnabled()) +
                 QString::number(action->isVisible());
    // The windows are not shown, so isVisible would be false for every control; isHidden tells
    // whether the control itself was hidden.
    if (auto *widget = qobject_cast<QWidget *>(object))
        state += u'|' + QString::number(widget->isEnabled()) +
                 QString::number(widget->updatesEnabled()) + QString::number(widget->isHidden());
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        state += u'|' + edit->text() + u'|' + QString::number(edit->maxLength());
    if (auto *memo = qobject_cast<QPlainTextEdit *>(object))
        state += u'|' + memo->toPlainText();
    if (auto *spin = qobject_cast<QSpinBox *>(object))
        state += u'|' + QString::number(spin->value()) + u',' + QString::number(spin->maximum());
    // The meta-object lists declared properties, inherited ones included, but not those added to a
    // single object with setProperty.
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(object);
        QString text;
        switch (property.typeId()) {
        case QMetaType::QIcon:
            // Icons and pixmaps are compared by cache key, which changes when another image is
            // set, so no pixels need comparing.
            text = QString::number(value.value<QIcon>().cacheKey());
            break;
        case QMetaType::QPixmap:
            text = QString::number(value.value<QPixmap>().cacheKey());
            break;
        case QMetaType::QUrl:
            text = value.toUrl().toString();
            break;
        case QMetaType::QCursor:
            text = QString::number(value.value<QCursor>().shape());
            break;
        case QMetaType::QLocale:
            text = value.toLocale().name();
            break;
        default:
            // Of the remaining types only these two properties are kept. Others, such as text,
            // toolTip and geometry, are left out because a translation may change them.
            if (qstrcmp(property.name(), "windowFilePath") == 0 ||
                qstrcmp(property.name(), "styleSheet") == 0)
                text = value.toString();
            else
                continue;
        }
        state += u'|' + QLatin1String(property.name()) + u'=' + text;
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt reads this when the application is constructed, so it has to be set first; the offscreen
    // platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, since widgets need a living application and the windows are made later, at the first
    // input.
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const LanguageFile file = LanguageFile::parse(bytes);
    const QString path = Fuzz::path(QStringLiteral("english.xml"));
    Fuzz::writeFile(path, bytes);
    const LanguageFile read = LanguageFile::read(path);
    // Compares the outcome, the error line, the encoding and the number of children directly under
    // the root, not the whole trees.
    Fuzz::check(read.isComplete() == file.isComplete() && read.errorLine() == file.errorLine() &&
                    read.encoding() == file.encoding() &&
                    read.root().children.size() == file.root().children.size(),
                "reading the file and parsing its bytes disagree");

    // Made once: building windows would take most of the time. Each input is checked against
    // the state the windows are in before it.
    static const std::unique_ptr<QMainWindow> windows[] = {
        makeWindow("FNowaGra"), makeWindow("ZAnulujClose"), makeWindow("FOblivionMain")};
    for (const std::unique_ptr<QMainWindow> &window : windows) {
        // A QPointer turns null when its object is deleted, so a lost control can be reported
        // without touching freed memory.
        QList<QPointer<QObject>> objects;
        QStringList before;
        QObjectList all = window->findChildren<QObject *>();
        // findChildren leaves out the window itself, whose name, icon and file path are guarded
        // too.
        all.append(window.get());
        for (QObject *object : std::as_const(all)) {
            // The controls, not the parts Qt makes and replaces inside them.
            if (object->objectName().isEmpty() || object->objectName().startsWith(u"qt_"))
                continue;
            // Both lists grow together, so index i means the same object in each.
            objects.append(object);
            before.append(guarded(object));
        }
        // Applied whether or not the file was parsed completely, so a broken file has to keep the
        // same rules.
        Translator::translateWindow(file, window.get());

        Fuzz::check(!window->isVisible(), "a language file opened a window");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The longer side bounds both directions: on an area of 800 by 600 a control may be 800
        // high.
        const int largest = qMax(area.width(), area.height());
        for (qsizetype i = 0; i < objects.size(); ++i) {
            // Has to come first: the checks below use the object, and a failed check does not
            // return.
            Fuzz::check(!objects[i].isNull(), "a language file deleted a control",
                        before[i].toUtf8());
            Fuzz::check(guarded(objects[i]) == before[i],
                        "a language file changed a guarded property",
                        before[i].toUtf8() + "\n" + guarded(objects[i]).toUtf8());
            if (auto *widget = qobject_cast<QWidget *>(objects[i].data())) {
                Fuzz::check(widget->width() <= largest && widget->height() <= largest,
                            "a control grew past the screen", before[i].toUtf8());
                const QFont font = widget->font();
                // A font set in points reports a pixel size of -1 and the other way round, so the
                // unused measure passes and the used one is held to its limit.
                Fuzz::check(font.pixelSize() <= 40 && font.pointSize() <= 28,
                            "a font grew past reading", before[i].toUtf8());
            }
        }
        // Collected for each window anew, so commands in different windows may have the same keys.
        QList<QKeySequence> keys;
        for (const QAction *action : window->findChildren<QAction *>()) {
            for (const QKeySequence &sequence : action->shortcuts()) {
                // A sequence can hold several key combinations pressed one after another, and each
                // is looked at. key() leaves out the modifiers, so Ctrl+Return is refused like
                // Return alone.
                for (int k = 0; k < sequence.count(); ++k) {
                    const Qt::Key key = sequence[k].key();
                    Fuzz::check(key != Qt::Key_Return && key != Qt::Key_Enter &&
                                    key != Qt::Key_Escape,
                                "a command took Return or Escape");
                }
                // Only equal sequences clash: Ctrl+K beside Ctrl+K, Ctrl+C passes. The same
                // sequence listed twice by one action fails as well.
                Fuzz::check(!keys.contains(sequence), "two commands share their keys");
                keys.append(sequence);
            }
        }
    }
    return 0;
}
