/*
 * Checks the shipped polish.xml and english.xml against the program's real windows and message
 * table. Around each test, init() points the Settings singleton at a temporary directory and
 * builds the windows, and cleanup() takes both down again. Some tests only compare the names in a
 * file with the objects in the windows; others apply a file and then read the texts back from the
 * widgets and from Settings. Mismatches are gathered in a list and reported together, so one run
 * shows them all.
 */
#include "ProgramWindows.h"
#include "WindowTexts.h"
#include "common/Settings.h"
#include "languages/LanguageFile.h"
#include "languages/Translator.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// ZANTIX_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
// The files come from the source tree.
QString shipped(const char *name)
{
    return QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/") + QLatin1String(name);
}

// The misspellings of the built-in texts that polish.xml puts right, and nothing else.
QString corrected(QString text)
{
    // Applied from top to bottom. The last two are general: exactly two dots after a word
    // character become one, while "..." stays because the lookahead and lookbehind reject it, and
    // a run of blanks shrinks to one only between visible characters, so leading and trailing
    // blanks survive.
    static const std::pair<QRegularExpression, QString> corrections[] = {
        {QRegularExpression(QStringLiteral("\\bplku\\b")), QStringLiteral("pliku")},
        {QRegularExpression(QStringLiteral("\\bpik\\b")), QStringLiteral("plik")},
        {QRegularExpression(QStringLiteral("\\bsekcaja\\b")), QStringLiteral("sekcja")},
        {QRegularExpression(QStringLiteral("\\bróznic\\b")), QStringLiteral("różnic")},
        {QRegularExpression(QStringLiteral("\\blitę\\b")), QStringLiteral("listę")},
        {QRegularExpression(QStringLiteral("\\bopiów\\b")), QStringLiteral("opisów")},
        {QRegularExpression(QStringLiteral("\\bKopjuj\\b")), QStringLiteral("Kopiuj")},
        {QRegularExpression(QStringLiteral("\\bczionkę\\b")), QStringLiteral("czcionkę")},
        {QRegularExpression(QStringLiteral("\\bnacisnieciu\\b")), QStringLiteral("naciśnięciu")},
        {QRegularExpression(QStringLiteral("\\bScieżka\\b")), QStringLiteral("Ścieżka")},
        {QRegularExpression(QStringLiteral("\\bsie\\b")), QStringLiteral("się")},
        {QRegularExpression(QStringLiteral("\\bZapomiany\\b")), QStringLiteral("Zapomniany")},
        {QRegularExpression(QStringLiteral("\\bmwnu\\b")), QStringLiteral("menu")},
        {QRegularExpression(QStringLiteral("\\bPrzywróc zmiay\\b")),
         QStringLiteral("Przywróć zmiany")},
        {QRegularExpression(QStringLiteral("(?<=\\w)\\.\\.(?!\\.)")), QStringLiteral(".")},
        {QRegularExpression(QStringLiteral("(?<=\\S)  +(?=\\S)")), QStringLiteral(" ")},
    };
    for (const auto &[pattern, replacement] : corrections) {
        // Without Unicode properties \b and \w would not see Polish letters as part of a word:
        // \bsie\b would match inside "sieć", and \blitę\b would miss "litę" before a blank.
        QRegularExpression unicode(pattern.pattern(),
                                   QRegularExpression::UseUnicodePropertiesOption);
        text.replace(unicode, replacement);
    }
    return text;
}

// Flattens the tree below an element into a map from lower-case name to element. The pointers
// refer into the LanguageFile, which must therefore outlive the map. If a name occurs twice, the
// one visited later wins.
void collectNames(const LanguageElement &element, QHash<QString, const LanguageElement *> &names)
{
    for (const LanguageElement &child : element.children) {
        // A control's columns, items and panels are parts of it, not controls of their own.
        if (child.isNamed(u"Columns") || child.isNamed(u"Items") || child.isNamed(u"Lines") ||
            child.isNamed(u"Panels") || child.isNamed(u"Font"))
            continue;
        names.insert(child.name.toLower(), &child);
        collectNames(child, names);
    }
}

QStringList messages()
{
    QStringList texts;
    const MessageTable &table = Settings::instance().messages();
    // Runs to ReadCount even when the table is shorter, so numbers the program reads without an
    // entry are compared too.
    for (int i = 0; i < qMax(MessageTable::ReadCount, table.count()); ++i)
        texts.append(table.text(i));
    return texts;
}

// Window texts go through the Translator, the message table through Settings. A file without the
// xxx entry leaves the messages as they were. storeText() supplies the CR LF breaks at which
// messageEntriesFromText() splits.
void applyWithMessages(const LanguageFile &file, const QList<QWidget *> &windows)
{
    Translator::translateWindows(file, windows);
    if (const auto table = file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx"))
        Settings::instance().messages().replaceEntries(messageEntriesFromText(*table));
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well, so a row never sees texts that
// an earlier row translated.
class TestLanguageFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shippedFilesReadWhole_data();
    void shippedFilesReadWhole();
    void polishChangesOnlyTheCorrections_data();
    void polishChangesOnlyTheCorrections();
    void englishNamesEveryText();
    void englishLeavesNoPolish();

private:
    // Declared before m_windows and so destroyed after it: the directory is removed only when the
    // windows are gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestLanguageFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Settings are initialized before the windows are built, and a fresh directory keeps one
    // test's settings file from reaching the next.
    Settings::instance().initialize(m_dir->filePath(QStringLiteral("zantix_ini")));
    m_windows = std::make_unique<ProgramWindows>(m_dir->path());
}

void TestLanguageFiles::cleanup()
{
    // The windows go before the settings are cleared, the reverse of init().
    m_windows.reset();
    Settings::instance().clear();
}

void TestLanguageFiles::shippedFilesReadWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("polish") << shipped("polish.xml");
    QTest::newRow("english") << shipped("english.xml");
}

// Every name the file uses is a window or control the program has, and its message table holds
// every number the program reads.
void TestLanguageFiles::shippedFilesReadWhole()
{
    QFETCH(QString, path);
    const LanguageFile file = LanguageFile::read(path);
    QVERIFY2(file.isComplete(), qPrintable(file.errorString()));
    QStringList unknown;
    // The children of the root element are the windows; the name of the root itself plays no part.
    for (const LanguageElement &windowElement : file.root().children) {
        QWidget *window = nullptr;
        for (QWidget *candidate : m_windows->all()) {
            if (windowElement.isNamed(candidate->objectName()))
                window = candidate;
        }
        // An unknown window is listed once and its controls are skipped, as there is nothing to
        // search them in.
        if (!window) {
            unknown.append(windowElement.name);
            continue;
        }
        QHash<QString, const LanguageElement *> names;
        collectNames(windowElement, names);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            // The message store and elements with a Name attribute, such as the store's Item
            // entries, hold texts looked up by name, so no object in the window matches them.
            if (it.key() == u"opisydialog" || it.value()->attribute(u"Name"))
                continue;
            if (!window->findChild<QObject *>(it.value()->name) &&
                !window->findChild<QObject *>(it.value()->name, Qt::FindChildrenRecursively)) {
                // findChild() compares object names with exact case, but a language file may write
                // "gra1" for Gra1, so a name is unknown only if this scan fails as well. Searching
                // for QObject lets named objects that are not widgets count.
                bool found = false;
                for (QObject *object : window->findChildren<QObject *>())
                    found = found || object->objectName().compare(it.value()->name,
                                                                  Qt::CaseInsensitive) == 0;
                if (!found)
                    unknown.append(windowElement.name + u'.' + it.value()->name);
            }
        }
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u", ")));
    const auto table = file.storeText(u"FOblivionMain", u"OpisyDialog", u"xxx");
    QVERIFY(table);
    // The count must match exactly. Since a last entry of one character is dropped, a file ending
    // in such a message would come out one short.
    QCOMPARE(messageEntriesFromText(*table).size(), MessageTable::ReadCount);
}

void TestLanguageFiles::polishChangesOnlyTheCorrections_data()
{
    QTest::addColumn<bool>("englishFirst");
    QTest::newRow("over the built-in texts") << false;
    // Every window English names, Polish names too, so switching back leaves no English.
    QTest::newRow("after English") << true;
}

void TestLanguageFiles::polishChangesOnlyTheCorrections()
{
    QFETCH(bool, englishFirst);
    const QList<QWidget *> windows = m_windows->all();
    // Taken before any file is applied, in the order of windows, so before.at(w) belongs to
    // windows.at(w).
    QList<QMap<QString, QString>> before;
    for (QWidget *window : windows)
        before.append(allTextsOf(window));
    const QStringList messagesBefore = messages();
    // The expected texts stay the built-in ones in both rows; after English, Polish has to
    // overwrite whatever English changed.
    if (englishFirst)
        applyWithMessages(LanguageFile::read(shipped("english.xml")), windows);

    applyWithMessages(LanguageFile::read(shipped("polish.xml")), windows);

    QStringList differences;
    for (int w = 0; w < windows.size(); ++w) {
        const QMap<QString, QString> after = allTextsOf(windows.at(w));
        // Uses the keys of both snapshots, so a text that vanished or newly appeared is compared
        // too; value() gives an empty string for the side that lacks it.
        QStringList keys = before.at(w).keys() + after.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            // Equality works both ways: a built-in "plku" must now read "pliku", and a change that
            // corrected() does not make is reported as well.
            const QString expected = corrected(before.at(w).value(key));
            if (after.value(key) != expected)
                differences.append(QStringLiteral("%1 %2: \"%3\" became \"%4\"")
                                       .arg(windows.at(w)->objectName(), key,
                                            before.at(w).value(key), after.value(key)));
        }
    }
    const QStringList messagesAfter = messages();
    // value(i) past the end of the shorter list is an empty string, so an added or lost message
    // shows up as a difference.
    for (int i = 0; i < qMax(messagesBefore.size(), messagesAfter.size()); ++i) {
        if (messagesAfter.value(i) != corrected(messagesBefore.value(i)))
            differences.append(QStringLiteral("message %1: \"%2\" became \"%3\"")
                                   .arg(i)
                                   .arg(messagesBefore.value(i), messagesAfter.value(i)));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

// A control added without its English texts fails here, by name.
void TestLanguageFiles::englishNamesEveryText()
{
    // The file is only read here, not applied, so the windows keep their built-in texts, which
    // decide what English has to supply.
    const LanguageFile english = LanguageFile::read(shipped("english.xml"));
    // The language button shows the language's code, which the program sets itself.
    // So do the language menus' entries, captioned with the records' language names.
    static const QRegularExpression languageEntry(QStringLiteral("^(PUL|MLE|MLD)\\d+$"));
    const QSet<QString> programSetNames{QStringLiteral("ABLng"), QStringLiteral("Version")};
    // The digits are required and must end the name: PUL3 is excused, PUL and PUL3a are not.
    const auto programSetCaption = [&](const QString &name) {
        return programSetNames.contains(name) || languageEntry.match(name).hasMatch();
    };
    QStringList missing;
    for (QWidget *window : m_windows->all()) {
        const LanguageElement *windowElement = english.window(window->objectName());
        if (!windowElement) {
            missing.append(window->objectName());
            continue;
        }
        QHash<QString, const LanguageElement *> names;
        collectNames(*windowElement, names);
        for (const auto &[name, texts] : textsOf(window)) {
            // A window's own texts are listed under its object name, but collectNames() gathers
            // only what lies below the window element, so that case is handled apart.
            const LanguageElement *element =
                name == window->objectName() ? windowElement : names.value(name.toLower());
            // Only the caption is excused. If ABLng has a hint or an accessible name, it still
            // needs an element to carry them.
            const bool onlyProgramSet =
                programSetCaption(name) && texts.hint.isEmpty() && texts.accessibleName.isEmpty();
            if (!element && !onlyProgramSet) {
                missing.append(window->objectName() + u'.' + name);
                continue;
            }
            if (!element) {
                continue;
            }
            // A text that is empty in the program needs no translation; for others the attribute
            // must be present, whatever it says.
            auto need = [&](const QString &text, QStringView attribute) {
                if (!text.isEmpty() && !element->attribute(attribute))
                    missing.append(window->objectName() + u'.' + name + u'.' +
                                   attribute.toString());
            };
            if (!programSetCaption(name))
                need(texts.caption, u"Caption");
            need(texts.hint, u"Hint");
            need(texts.accessibleName, u"AccessibleName");
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

void TestLanguageFiles::englishLeavesNoPolish()
{
    applyWithMessages(LanguageFile::read(shipped("english.xml")), m_windows->all());
    // Texts are judged by their letters alone, and one of these is enough to report a text.
    static const QRegularExpression polishLetters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    QStringList polish;
    for (QWidget *window : m_windows->all()) {
        const QMap<QString, QString> texts = allTextsOf(window);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it.value().contains(polishLetters))
                polish.append(window->objectName() + u' ' + it.key() + QStringLiteral(": ") +
                              it.value());
        }
    }
    // The messages live in Settings and not in a widget, so they need a pass of their own; the
    // index in the report is the message number.
    const QStringList table = messages();
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).contains(polishLetters))
            polish.append(QStringLiteral("message %1: %2").arg(i).arg(table.at(i)));
    }
    QVERIFY2(polish.isEmpty(), qPrintable(polish.join(u'\n')));
}

// Starts a full QApplication, which the widgets built in init() require.
QTEST_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"
