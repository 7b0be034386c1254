/*
 * Checks the language version dialog on its own, without a main window: the rule for its add
 * button, the layout, and the editor that loads, searches, prints and saves language files. init()
 * gives each test row a fresh dialog in add mode, and cleanup() removes it before the fixture.
 * Text usually travels from a file made in the fixture's folder through the open button into the
 * editor, and through the save button back to disk, where its bytes are compared. File choices,
 * questions and warnings are queued in m_fixture.prompts before the click that needs them, in the
 * order in which they appear.
 */
#include "TestFiles.h"
#include "WindowFixture.h"
#include "common/FileNameEdit.h"
#include "common/Settings.h"
#include "languages/Qsci.h"
#include "languages/TFVerLanguage.h"
#include "languages/VerFindDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Polish letters in the Central European code page, and the same text in UTF-8.
const QByteArray kCp1250File =
    "<a>\r\n<b Caption=\"Wi\xea\x63\x65j \xbf\xf3\xb3\x74\x6f\"/>\r\n</a>\r\n";
// The literal is split after \x99 because c and e are hexadecimal digits and would be read as part
// of the escape. This text ends its lines with LF, the one above with CRLF, so both kinds have to
// survive.
const QByteArray kUtf8File = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a Caption=\"Wi\xc4\x99"
                             "cej \xc5\xbc\xc3\xb3\xc5\x82to\"/>\n";
// There is no XML declaration here: the three bytes EF BB BF at the start are what marks the text
// as UTF-8.
const QByteArray kUtf8MarkFile = "\xEF\xBB\xBF<a Caption=\"\xc5\xbc\"/>\n";

// Types letters outside Latin-1, which QTest::keyClicks refuses, as a keyboard layout would.
void typeLetters(QWidget *widget, const QString &letters)
{
    // Goes through UTF-16 units, which suits the letters used here, each of which is a single
    // unit.
    for (const QChar letter : letters) {
        // The key code is 0, so only the text of the event tells the widget what was typed.
        // sendEvent() delivers it before returning, and a check may follow directly.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class TestLanguageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void saveButtonRule_data();
    void saveButtonRule();
    void browsingToAFileLoadsItAndAllowsSaving();
    void fieldsFollowTheirLabels();
    void viewModeLocksTheRecordAndLoadsItsFile();
    void openingChoosesTheHighlighting_data();
    void openingChoosesTheHighlighting();
    void savingAlwaysWritesXml_data();
    void savingAlwaysWritesXml();
    void unchangedFilesKeepEveryByte_data();
    void unchangedFilesKeepEveryByte();
    void changedFilesKeepTheirEncoding();
    void aNulByteStaysInAnEditedFile();
    void unreadableAndUnwritableFilesAreReported();
    void findingAndBeeps();
    void replacing();
    void printTitleIsTheLastOpenedFile();
    void fontAndCaret();
    void closingWithUnsavedTextAsks();

private:
    // Finds a widget by type and object name. Q_ASSERT stops a debug build at a misspelt name or a
    // wrong type, before the null pointer is used.
    template <typename T> T *child(const char *name) const
    {
        T *found = m_dialog->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    void click(const char *button)
    {
        QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
    }
    // Types into what the field already holds and does not clear it first.
    void type(const char *field, const QString &text)
    {
        auto *edit = child<QLineEdit>(field);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_fixture.path(name);
        makeFile(path, bytes);
        return path;
    }
    // Opens a file with the open button.
    void open(const QString &path)
    {
        // Queued first, because the click opens the file dialog and needs its answer before it
        // returns.
        m_fixture.prompts->answerOpenFile(path);
        click("VerOpenButton");
    }

    // The order of these members counts: the dialog is given references to the prompts and to
    // m_settings, and members are destroyed from the last to the first, so the dialog goes before
    // both.
    WindowFixture m_fixture;
    // Used as constructed, with no settings file read, so the messages and captions the tests
    // expect are the built-in Polish ones.
    Settings m_settings;
    std::unique_ptr<TFVerLanguage> m_dialog;
};

void TestLanguageDialog::init()
{
    // The prompts are used on the next line, so the fixture has to be started before the dialog is
    // made.
    QVERIFY(m_fixture.start());
    m_dialog = std::make_unique<TFVerLanguage>(*m_fixture.prompts, m_settings, nullptr);
    m_dialog->prepareAdd();
    m_dialog->show();
}

void TestLanguageDialog::cleanup()
{
    // Many tests end with typed text in the editor. Taking the mark of change away leaves nothing
    // to ask about while the dialog is removed. The pointer is null if init() stopped early.
    if (m_dialog)
        m_dialog->editor()->setModified(false);
    // Removed before finish(), since the dialog still refers to the fixture's prompts.
    m_dialog.reset();
    const QString problems = m_fixture.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The button needs a name and a code that are more than spaces, an existing file, and no separator
// in the name or the description. An empty description is allowed.
void TestLanguageDialog::saveButtonRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("complete") << "polski"
                              << "PLK"
                              << "Opis" << true << true;
    QTest::newRow("no description needed") << "polski"
                                           << "PLK"
                                           << "" << true << true;
    QTest::newRow("missing file") << "polski"
                                  << "PLK"
                                  << "Opis" << false << false;
    QTest::newRow("blank code") << "polski"
                                << "   "
                                << "Opis" << true << false;
    QTest::newRow("blank name") << " "
                                << "PLK"
                                << "Opis" << true << false;
    // Fields are joined with semicolons in the settings: this name would give
    // PLK;pol;ski;x.xml;Opis, five fields instead of four, and every field after the name would be
    // read one place off.
    QTest::newRow("separator in name") << "pol;ski"
                                       << "PLK"
                                       << "Opis" << true << false;
    QTest::newRow("separator in description") << "polski"
                                              << "PLK"
                                              << "a;b" << true << false;
}

void TestLanguageDialog::saveButtonRule()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(bool, fileExists);
    QFETCH(bool, enabled);
    const QString path = fileExists ? file(QStringLiteral("x.xml"), "<a/>")
                                    : m_fixture.path(QStringLiteral("no.xml"));
    type("VerLangE", name);
    type("VerSkrotE", code);
    type("VerEmptyE", description);
    type("VerPlikXMLE", path);
    QCOMPARE(child<QToolButton>("VerSBAdd")->isEnabled(), enabled);

    // A field holding the separator says why in its hint, and gets its own hint back after.
    auto *holder = (name + description).contains(u';')
                       ? child<QLineEdit>(name.contains(u';') ? "VerLangE" : "VerEmptyE")
                       : nullptr;
    // Set only in the two separator rows, where it is the field holding the semicolon; the other
    // rows end here.
    if (holder) {
        QCOMPARE(holder->toolTip(), m_settings.messages().text(MessageTable::FieldHoldsSeparator));
        holder->setFocus();
        QTest::keyClick(holder, Qt::Key_End);
        // Deletes from the end until the semicolon is gone: "pol;ski" becomes "pol" and "a;b"
        // becomes "a". What is left is not blank, so the button has to come back as well.
        while (holder->text().contains(u';'))
            QTest::keyClick(holder, Qt::Key_Backspace);
        // The separator message contains a semicolon and the field's own hint does not, which
        // tells the two apart.
        QVERIFY(!holder->toolTip().contains(u';'));
        QVERIFY(child<QToolButton>("VerSBAdd")->isEnabled());
    }
}

void TestLanguageDialog::browsingToAFileLoadsItAndAllowsSaving()
{
    type("VerLangE", QStringLiteral("niemiecki"));
    type("VerSkrotE", QStringLiteral("DEU"));
    // A typed path to a missing file keeps the button off, so its later change can only come from
    // browsing.
    type("VerPlikXMLE", m_fixture.path(QStringLiteral("missing.xml")));
    QVERIFY(!child<QToolButton>("VerSBAdd")->isEnabled());

    const QString path = file(QStringLiteral("deutsch.xml"), "<a>deutsch</a>");
    m_fixture.prompts->answerOpenFile(path);
    auto *field = child<FileNameEdit>("VerPlikXMLE");
    QTest::mouseClick(field->findChild<QToolButton *>(), Qt::LeftButton);
    // The title comes from the dialog's own caption for browsing, which a language file can
    // replace.
    QCOMPARE(m_fixture.prompts->fileRequests().last().title, QStringLiteral("Przeglądaj"));
    QCOMPARE(field->text(), path);
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("<a>deutsch</a>"));
    QVERIFY(child<QToolButton>("VerSBAdd")->isEnabled());

    // Typed text is asked about before another chosen file replaces it.
    m_dialog->editor()->setFocus();
    QTest::keyClicks(m_dialog->editor(), QStringLiteral("mine"));
    const QString other = file(QStringLiteral("other.xml"), "<other/>");
    // No keeps the typed text, yet the field takes the new path all the same: the record and the
    // editor may refer to different files. The typed word stands in front because the caret was at
    // the start.
    m_fixture.prompts->answerOpenFile(other).answerQuestion(
        false, m_settings.messages().text(MessageTable::EditorChangesUnsaved));
    QTest::mouseClick(field->findChild<QToolButton *>(), Qt::LeftButton);
    QCOMPARE(field->text(), other);
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("mine<a>deutsch</a>"));
    // Keeps the question about unsaved text from coming up when the button below closes the
    // dialog.
    m_dialog->editor()->setModified(false);

    QTest::mouseClick(child<QToolButton>("VerSBAdd"), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Only the name is handed on, without the folder, as the record stores it.
    QCOMPARE(m_dialog->typedFields().file, QStringLiteral("other.xml"));
}

// Checks that the row is laid out from left to right by the real widths of the labels, with fixed
// gaps, and that the last field and the button share the right margin.
void TestLanguageDialog::fieldsFollowTheirLabels()
{
    // As a language file with longer captions leaves them.
    child<QLabel>("VerLangL")->setText(QStringLiteral("A much longer language caption"));
    child<QLabel>("VerPlikXMLL")->setText(QStringLiteral("Translation file of the language"));
    m_dialog->resize(1000, 500);
    // Shown anew so that the positions are worked out for the new captions and the new width.
    m_dialog->hide();
    m_dialog->show();
    // QRect::right() is the last pixel inside, x + width - 1. With x = 10 and width = 50 it gives
    // 59, and adding 1 gives the edge at 60 from which gaps are measured.
    const auto right = [this](const char *name) {
        return child<QWidget>(name)->geometry().right() + 1;
    };
    const auto left = [this](const char *name) {
        return child<QWidget>(name)->x();
    };
    QCOMPARE(left("VerLangE"), right("VerLangL") + 6);
    QCOMPARE(left("VerSkrotL"), right("VerLangE") + 23);
    QCOMPARE(left("VerSkrotE"), right("VerSkrotL") + 4);
    QCOMPARE(left("VerEmptyL"), right("VerSkrotE") + 23);
    QCOMPARE(left("VerEmptyE"), right("VerEmptyL") + 6);
    // The right edge is measured on the strip that holds the widgets: if it is 1000 wide, both the
    // description field and the button end at 977.
    const int strip = child<QWidget>("VerAP1")->width();
    QCOMPARE(right("VerEmptyE"), strip - 23);
    QCOMPARE(right("VerSBAdd"), strip - 23);
    QCOMPARE(left("VerPlikXMLE"), right("VerPlikXMLL") + 6);
}

void TestLanguageDialog::viewModeLocksTheRecordAndLoadsItsFile()
{
    const QString path = file(QStringLiteral("english.xml"), "<a>english</a>");
    m_dialog->hide();
    // The fields come in the order of a record: code, name, file, description. The full path is
    // passed separately because the record has only the file's name.
    m_dialog->prepareView({QStringLiteral("ENU"), QStringLiteral("angielski"),
                           QStringLiteral("english.xml"), QStringLiteral("Key description")},
                          path);
    m_dialog->show();
    for (const char *name : {"VerLangE", "VerSkrotE", "VerEmptyE", "VerPlikXMLE"})
        QVERIFY2(child<QLineEdit>(name)->isReadOnly(), name);
    // A read-only field alone would still let the user pick another file, so the browse action is
    // switched off too.
    QVERIFY(!child<FileNameEdit>("VerPlikXMLE")->browseAction()->isEnabled());
    QVERIFY(!child<QToolButton>("VerSBAdd")->isEnabled());
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("<a>english</a>"));
    QCOMPARE(m_dialog->focusWidget(), m_dialog->editor());
    QCOMPARE(child<QLineEdit>("VerSkrotE")->text(), QStringLiteral("ENU"));

    // Add mode again: everything empty and open.
    m_dialog->hide();
    // The same dialog serves both modes, so prepareAdd() has to undo all that prepareView() set:
    // the locks, the texts and the loaded file.
    m_dialog->prepareAdd();
    m_dialog->show();
    QVERIFY(!child<QLineEdit>("VerLangE")->isReadOnly());
    QVERIFY(child<QLineEdit>("VerLangE")->text().isEmpty());
    QVERIFY(m_dialog->editor()->text().isEmpty());
    QCOMPARE(m_dialog->focusWidget(), child<QWidget>("VerLangE"));
}

// Each row opens two files. The first sets a highlighting different from the expected one where
// the second should change it, or the expected one where the second should leave it alone.
void TestLanguageDialog::openingChoosesTheHighlighting_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("lexer");
    QTest::newRow("ini") << "a.xml"
                         << "b.INI"
                         << "SynIniSynVer";
    QTest::newRow("htm any case") << "a.xml"
                                  << "b.hTm"
                                  << "SynHTMLSynVer";
    QTest::newRow("html") << "a.ini"
                          << "b.HTML"
                          << "SynHTMLSynVer";
    QTest::newRow("xml") << "a.ini"
                         << "b.Xml"
                         << "SynXMLSynVer";
    // An unknown extension chooses nothing, so the highlighting of the file before it stays.
    QTest::newRow("other keeps ini") << "a.ini"
                                     << "b.txt"
                                     << "SynIniSynVer";
    QTest::newRow("other keeps html") << "a.htm"
                                      << "b.lang"
                                      << "SynHTMLSynVer";
}

void TestLanguageDialog::openingChoosesTheHighlighting()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, lexer);
    // A new dialog starts with XML, which is why the row for XML opens an ini file first.
    QCOMPARE(m_dialog->currentLexer()->objectName(), QStringLiteral("SynXMLSynVer"));
    open(file(first, "a=1"));
    open(file(second, "b=2"));
    QCOMPARE(m_dialog->currentLexer()->objectName(), lexer);
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("b=2"));
    QCOMPARE(m_dialog->lastOpenedFile(), m_fixture.path(second));
    // Undo stops at the opened text.
    click("VerUndoButton");
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("b=2"));
    // The edge marker and the font survive a change of highlighting.
    QCOMPARE(m_dialog->editor()->edgeColumn(), 128);
    QCOMPARE(m_dialog->currentLexer()->font(0).family(), QStringLiteral("Courier New"));
}

void TestLanguageDialog::savingAlwaysWritesXml_data()
{
    // -1: not asked; 0 or 1: asked whether to replace the file the program's name stands for.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("replace");
    QTest::newRow("text filter") << "out.txt"
                                 << "out.xml" << 1;
    QTest::newRow("text filter, the other file kept") << "out.txt"
                                                      << "out.xml" << 0;
    QTest::newRow("no extension") << "out"
                                  << "out.xml" << 1;
    // Only the part after the last dot is replaced, so out.ini.bak becomes out.ini.xml and not
    // out.xml.
    QTest::newRow("last extension only") << "out.ini.bak"
                                         << "out.ini.xml" << 1;
    // The extension is written in small letters, so the name differs from the chosen one and the
    // question is asked.
    QTest::newRow("xml in capitals") << "OUT.XML"
                                     << "OUT.xml" << 1;
    QTest::newRow("the name chosen") << "out.xml"
                                     << "out.xml" << -1;
}

void TestLanguageDialog::savingAlwaysWritesXml()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(int, replace);
    m_dialog->editor()->setFocus();
    QTest::keyClicks(m_dialog->editor(), QStringLiteral("<a/>"));
    // Puts a file in the way, so that each row shows whether it was replaced or kept.
    makeFile(m_fixture.path(written), "old");
    m_fixture.prompts->answerSaveFile(m_fixture.path(chosen));
    // The question has to name the file really written, not the one chosen, with the platform's
    // separators.
    if (replace >= 0)
        m_fixture.prompts->answerQuestion(replace == 1,
                                          QDir::toNativeSeparators(m_fixture.path(written)));
    click("VerSaveButton");
    QCOMPARE(m_fixture.prompts->fileRequests().last().filters.size(), 2);
    // Both 1 and -1 end in a written file; only the answer No, 0, leaves the old bytes.
    QCOMPARE(readAll(m_fixture.path(written)),
             replace != 0 ? QByteArray("<a/>") : QByteArray("old"));
    // The text counts as saved only if it was written. After a No it must stay marked, so that
    // closing still asks.
    QCOMPARE(m_dialog->editor()->isModified(), replace == 0);
    QCOMPARE(child<QLineEdit>("VerPlikXMLE")->text(), QString());
}

void TestLanguageDialog::unchangedFilesKeepEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("Central European, undeclared") << kCp1250File << "windows-1250";
    QTest::newRow("UTF-8, declared") << kUtf8File << "UTF-8";
    QTest::newRow("UTF-8 with its mark") << kUtf8MarkFile << "UTF-8";
    // 0x81 is no character of the code page; the file still comes back whole.
    QTest::newRow("undefined byte") << QByteArray("<a>\x81\xb9</a>") << "windows-1250";
    // The length is given because the text would otherwise end at the first NUL. It counts 12
    // bytes for the first line and 25 for the second, 37 in all. A reader that stops at a NUL
    // would lose the second line.
    QTest::newRow("NUL bytes") << QByteArray("<a>\0x\0</a>\r\n<b>rest of the file</b>\r\n", 37)
                               << "UTF-8";
}

void TestLanguageDialog::unchangedFilesKeepEveryByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    open(file(QStringLiteral("in.xml"), bytes));
    QCOMPARE(m_dialog->editedFile().encoding(), encoding);
    // 0xBF is ż in windows-1250, so the file with that byte must show the letter. The byte also
    // ends the UTF-8 mark, and that row contains ż as well. Rows without the byte are not checked
    // here.
    QVERIFY(m_dialog->editor()->text().contains(u'ż') || !bytes.contains("\xbf"));
    m_fixture.prompts->answerSaveFile(m_fixture.path(QStringLiteral("out.xml")));
    click("VerSaveButton");
    // Saving goes through the remembered encoding, the mark and the line ends, so equal bytes mean
    // that none of them was lost or added.
    QCOMPARE(readAll(m_fixture.path(QStringLiteral("out.xml"))), bytes);
}

void TestLanguageDialog::changedFilesKeepTheirEncoding()
{
    open(file(QStringLiteral("in.xml"), kCp1250File));
    QsciScintilla *editor = m_dialog->editor();
    editor->setFocus();
    // Ctrl+End puts the caret behind the last line break, so the typed letter becomes the last
    // byte of the file.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    typeLetters(editor, QStringLiteral("ś"));
    m_fixture.prompts->answerSaveFile(m_fixture.path(QStringLiteral("out.xml")));
    click("VerSaveButton");
    // ś is the single byte 0x9C in windows-1250. In UTF-8 it would be two bytes, and the rest of
    // the file would differ too.
    QCOMPARE(readAll(m_fixture.path(QStringLiteral("out.xml"))), kCp1250File + "\x9c");

    // A character the code page lacks is named, and nothing is written.
    typeLetters(editor, QStringLiteral("€ж"));
    // The euro sign is part of windows-1250, at 0x80, so only the Cyrillic letter is expected in
    // the warning.
    m_fixture.prompts->answerSaveFile(m_fixture.path(QStringLiteral("out.xml")))
        .expectWarning(QStringLiteral("ж"));
    click("VerSaveButton");
    QCOMPARE(readAll(m_fixture.path(QStringLiteral("out.xml"))), kCp1250File + "\x9c");
    // The refused text stays marked as changed, so it can still be saved or asked about.
    QVERIFY(editor->isModified());
}

void TestLanguageDialog::aNulByteStaysInAnEditedFile()
{
    // The length 11 takes in the closing NUL of the literal after the ten bytes spelled out, so
    // the file has one NUL in the middle and one at its end. The typed text follows the second.
    const QByteArray bytes("<a>\0</a>\r\n", 11);
    open(file(QStringLiteral("in.xml"), bytes));
    QsciScintilla *editor = m_dialog->editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("<b/>"));
    m_fixture.prompts->answerSaveFile(m_fixture.path(QStringLiteral("out.xml")));
    click("VerSaveButton");
    QCOMPARE(readAll(m_fixture.path(QStringLiteral("out.xml"))), bytes + "<b/>");
}

void TestLanguageDialog::unreadableAndUnwritableFilesAreReported()
{
    QsciScintilla *editor = m_dialog->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("mine"));
    const QString missing = m_fixture.path(QStringLiteral("gone.xml"));
    // Three prompts follow each other: the file, the question about the typed text, answered with
    // Yes, and the warning. Despite the Yes the text must stay, as there is nothing to put in its
    // place.
    m_fixture.prompts->answerOpenFile(missing)
        .answerQuestion(true, m_settings.messages().text(MessageTable::EditorChangesUnsaved))
        .expectWarning(QStringLiteral("gone.xml"));
    click("VerOpenButton");
    QCOMPARE(editor->text(), QStringLiteral("mine"));
    // A failed opening must not be remembered, since the printed title is taken from this name.
    QVERIFY(m_dialog->lastOpenedFile().isEmpty());

    QTest::keyClicks(editor, QStringLiteral("!"));
    // The folders do not exist, so the file cannot be created.
    const QString nowhere = m_fixture.path(QStringLiteral("no/such/folder/out.xml"));
    m_fixture.prompts->answerSaveFile(nowhere).expectWarning(QDir::toNativeSeparators(nowhere));
    click("VerSaveButton");
    QVERIFY(m_fixture.prompts->shownTexts().last().startsWith(
        m_settings.messages().text(MessageTable::NotSaved)));
    QCOMPARE(editor->text(), QStringLiteral("mine!"));
    QVERIFY(editor->isModified());
}

void TestLanguageDialog::findingAndBeeps()
{
    open(file(QStringLiteral("t.xml"), "alpha beta Alpha\nalphabet alpha"));
    QSignalSpy beeps(m_dialog.get(), &TFVerLanguage::beeped);
    QsciScintilla *editor = m_dialog->editor();
    click("VerSearchButton");
    VerFindDialog *find = m_dialog->findDialog();
    QVERIFY(find->isVisible());
    auto *findNext = find->findChild<QPushButton *>(QStringLiteral("FindNext"));

    // An empty text beeps.
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(beeps.count(), 1);

    QTest::keyClicks(find->findChild<QLineEdit *>(QStringLiteral("FindText")),
                     QStringLiteral("alpha"));
    int line = 0;
    int index = 0;
    // Gives the start of the selection as column and line, the way x and y are written, so
    // QPoint(11, 0) is column 11 of the first line.
    const auto at = [&] {
        int toLine = 0;
        int toIndex = 0;
        editor->getSelection(&line, &index, &toLine, &toIndex);
        return QPoint(index, line);
    };
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(at(), QPoint(0, 0));
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(at(), QPoint(11, 0)); // "Alpha": case ignored
    QTest::mouseClick(find->findChild<QCheckBox *>(QStringLiteral("FindWholeWord")),
                      Qt::LeftButton);
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(at(), QPoint(9, 1)); // "alphabet" skipped
    QTest::mouseClick(findNext, Qt::LeftButton);
    // The search does not start again from the top: it beeps and leaves the last hit selected.
    QCOMPARE(beeps.count(), 2); // no more hits downwards
    QCOMPARE(at(), QPoint(9, 1));

    // Searches upwards from the selection with the options of the find window, and also turns that
    // window's direction, as the next check shows.
    click("VerSearchPrev");
    QCOMPARE(at(), QPoint(11, 0));
    QVERIFY(!find->downwards());
    QTest::mouseClick(find->findChild<QCheckBox *>(QStringLiteral("FindMatchCase")),
                      Qt::LeftButton);
    click("VerSearchPrev");
    QCOMPARE(at(), QPoint(0, 0)); // "Alpha" skipped with case matched
    click("VerSearchPrev");
    QCOMPARE(beeps.count(), 3);
    // Goes down from the first word with whole words and case both on, so "Alpha" and "alphabet"
    // are passed over.
    click("VerSearchNext");
    QCOMPARE(at(), QPoint(9, 1));
    QVERIFY(find->downwards());
    // The buttons hand the focus back to the editor, so typing continues at the hit.
    QCOMPARE(m_dialog->focusWidget(), editor);
}

void TestLanguageDialog::replacing()
{
    open(file(QStringLiteral("t.xml"), "one two One one"));
    QSignalSpy beeps(m_dialog.get(), &TFVerLanguage::beeped);
    click("VerReplaceButton");
    VerFindDialog *replace = m_dialog->replaceDialog();
    QVERIFY(replace->isVisible());
    auto *one = replace->findChild<QPushButton *>(QStringLiteral("ReplaceOne"));
    auto *all = replace->findChild<QPushButton *>(QStringLiteral("ReplaceAll"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(beeps.count(), 1); // no text

    QTest::keyClicks(replace->findChild<QLineEdit *>(QStringLiteral("ReplaceText")),
                     QStringLiteral("one"));
    QTest::keyClicks(replace->findChild<QLineEdit *>(QStringLiteral("ReplaceWith")),
                     QStringLiteral("1"));
    // With case matched, "One" in the middle is no hit and has to survive both buttons.
    QTest::mouseClick(replace->findChild<QCheckBox *>(QStringLiteral("ReplaceMatchCase")),
                      Qt::LeftButton);
    QTest::mouseClick(one, Qt::LeftButton); // selects the first hit
    QTest::mouseClick(one, Qt::LeftButton); // replaces it, selects the next
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("1 two One one"));
    // The last "one" is already selected by the click before; replacing all must include it.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("1 two One 1"));
    QCOMPARE(beeps.count(), 1);
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(beeps.count(), 2); // nothing left to replace

    // Replacing by a text that holds the searched one ends.
    QTest::mouseClick(replace->findChild<QCheckBox *>(QStringLiteral("ReplaceMatchCase")),
                      Qt::LeftButton);
    auto *with = replace->findChild<QLineEdit *>(QStringLiteral("ReplaceWith"));
    with->clear();
    QTest::keyClicks(with, QStringLiteral("xonex"));
    // With case ignored, "One" is the only hit. The new text contains "one" itself, so the search
    // has to go on behind it or it would find its own result for ever.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("1 two xonex 1"));
    m_dialog->editor()->undo();
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("1 two One 1"));
}

void TestLanguageDialog::printTitleIsTheLastOpenedFile()
{
    const QString pdf = m_fixture.path(QStringLiteral("out.pdf"));
    // Sends the output to a file instead of a printer. It stays set for all three print commands
    // and is cleared at the end, as it refers to a local path.
    m_fixture.prompts->fillDialog = [&pdf](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        QVERIFY(print);
        print->printer()->setOutputFileName(pdf);
    };
    m_fixture.prompts->answerDialog(QDialog::Accepted);
    // Set from code and not from a file, so there is no opened name and the document title stays
    // empty.
    m_dialog->editor()->setText(QStringLiteral("typed"));
    // setText() counts as a change; without this, opening the file further down would raise a
    // question nobody has queued an answer for.
    m_dialog->editor()->setModified(false);
    click("VerPrintButton");
    QCOMPARE(m_dialog->printer().docName(), QString());
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QMarginsF margins = m_dialog->printer().pageLayout().margins(QPageLayout::Millimeter);
    // QMarginsF takes left, top, right and bottom, so the narrow 15 mm margin is the right one.
    QCOMPARE(margins, QMarginsF(25, 25, 15, 25));

    const QString path = file(QStringLiteral("t.xml"), "<a/>");
    open(path);
    m_fixture.prompts->answerDialog(QDialog::Accepted);
    click("VerPrintButton");
    QCOMPARE(m_dialog->printer().docName(), path);

    // Cancelled: nothing printed.
    QFile::remove(pdf);
    m_fixture.prompts->answerDialog(QDialog::Rejected);
    click("VerPrintButton");
    QVERIFY(!QFileInfo::exists(pdf));
    m_fixture.prompts->fillDialog = nullptr;
}

void TestLanguageDialog::fontAndCaret()
{
    open(file(QStringLiteral("t.xml"), "<a>\n<b/>\n</a>"));
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(17);
    m_fixture.prompts->answerFont(chosen);
    click("VerFontButton");
    QCOMPARE(m_dialog->currentLexer()->font(0).family(), chosen.family());
    QCOMPARE(m_dialog->currentLexer()->font(0).pointSize(), 17);
    int line = -1;
    int index = -1;
    m_dialog->editor()->getCursorPosition(&line, &index);
    // Written as column and line: after the font command the caret stands behind the first
    // character of the first line.
    QCOMPARE(QPoint(index, line), QPoint(1, 0));
    QCOMPARE(m_dialog->focusWidget(), m_dialog->editor());
    // The font stays through another file's highlighting.
    open(file(QStringLiteral("t.ini"), "a=1"));
    QCOMPARE(m_dialog->currentLexer()->font(0).family(), chosen.family());

    // No value stands for a cancelled font dialog, which must leave the font as it is.
    m_fixture.prompts->answerFont(std::nullopt);
    click("VerFontButton");
    QCOMPARE(m_dialog->currentLexer()->font(0).family(), chosen.family());
}

void TestLanguageDialog::closingWithUnsavedTextAsks()
{
    const QString question = m_settings.messages().text(MessageTable::EditorChangesUnsaved);
    m_dialog->editor()->setFocus();
    QTest::keyClicks(m_dialog->editor(), QStringLiteral("typed"));
    m_fixture.prompts->answerQuestion(false, question);
    // Escape takes QDialog's way through reject(), while close() is used further down; the
    // question has to guard both.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->editor()->text(), QStringLiteral("typed"));

    m_fixture.prompts->answerQuestion(true, question);
    m_dialog->close();
    QVERIFY(!m_dialog->isVisible());

    // Saved text closes without a question.
    m_dialog->show();
    // Marks the text as changed again, so that the silent close below can only be due to the save.
    QTest::keyClicks(m_dialog->editor(), QStringLiteral("!"));
    m_fixture.prompts->answerSaveFile(m_fixture.path(QStringLiteral("s.xml")));
    click("VerSaveButton");
    m_dialog->close();
    QVERIFY(!m_dialog->isVisible());
}

QTEST_MAIN(TestLanguageDialog)
#include "tst_languagedialog.moc"
