// Printing the description table through a template, the dialog before the report and the
// preview, driven as the user drives them.
#include "LinkedParts.h"
#include "ReportFixtures.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "common/Settings.h"
#include "reports/ReportController.h"
#include "reports/ReportDialogPage.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "reports/TFRaporty.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// A null widget is recorded as a failure instead of crashing. QVERIFY returns only from this
// helper, though, so the calling test goes on after it.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A name that is not found gives null, which click() reports.
void clickButton(QDialog &dialog, const char *name)
{
    click(dialog.findChild<QWidget *>(QLatin1StringView(name)));
}

// The tool bar's button of a preview command.
QWidget *commandButton(ReportPreview &preview, const char *name)
{
    // An action is no widget and cannot be clicked, so the button the tool bar made for it is
    // looked up. Null is returned if the action or the bar is not found, and click() turns that
    // into a failure.
    auto *action = preview.findChild<QAction *>(QLatin1StringView(name));
    auto *bar = preview.findChild<QToolBar *>(u"PreviewToolBar"_s);
    return action && bar ? bar->widgetForAction(action) : nullptr;
}

// Reads the keys back from the laid out pages, in page order, and so tests what would be printed
// and not just the rows. The key font is what sets a key apart from the other texts on a page.
QStringList keysOf(const ReportDocument &document)
{
    QStringList keys;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const ReportDocument::Item &item : document.page(page).items) {
            if (item.kind == ReportDocument::Item::Kind::Text &&
                item.font == ReportDocument::KeyFont)
                keys.append(item.text);
        }
    }
    return keys;
}

// Three records hold the default text, one is empty and two are described. So mode 1 prints 2
// rows, mode 0 prints 6 with 3 boxes, and mode 2 prints 6 with 4 boxes.
const RecordList kRecords = {
    {u"Display"_s, kDefault},    {u"ISIZE W"_s, u"Szerokość obrazu"_s}, {u"General"_s, kDefault},
    {u"SLANGUAGE"_s, QString()}, {u"BFULL SCREEN"_s, u"Pełny ekran"_s}, {u"{"_s, kDefault},
};

// Ctrl+A selects the old content so that the typed text replaces it, and Return makes the field
// take the value. It serves line edits, spin boxes and the zoom box alike.
void type(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    QTest::keyClick(widget, Qt::Key_Return);
}

} // namespace

// Qt Test calls init() before and cleanup() after every test, and also around each row of a data
// table, so each run has its own directory, table and prompts.
class TestReportWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void missingTemplateLeavesEverythingAsItWas();
    void printsInRecordOrderUnderTheIniPath_data();
    void printsInRecordOrderUnderTheIniPath();
    void cancelledDialogShowsNothing();
    void titleObjectFoundByName_data();
    void titleObjectFoundByName();
    void unreadableTemplateIsShownWithItsLine();
    void designingTemplateIsEditedAndPreviewed();
    void linesShowOnlyForEmptyFields();
    void pagesAreTurnedFromTheToolBarAndTheKeys();
    void findGoesFromLineToLine();
    void zoomFitsOrTakesAPercent();
    void printGoesThroughThePrinterDialog();
    void exportAsksForAFileAndSaysWhyItFailed();

private:
    void writeTemplate(const QString &code, const QByteArray &bytes = {});
    std::unique_ptr<ReportPreview> previewOf(int rows);

    // The settings and the windows are not made anew by init() but live as long as the test
    // object. A message replaced in one test therefore stays replaced for the tests after it.
    Settings m_settings;
    LinkedWindows m_windows;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    ReportSources m_sources;
    DbfDataset m_table;
};

// A failed check in here makes Qt Test skip the test itself, so the tests can rely on an open
// table.
void TestReportWindows::init()
{
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<QWidget>();
    m_table.close();
    QVERIFY(makeTable(m_table, m_dir->filePath(u"Oblivion_PLK.dbf"_s), kRecords));
    // The directory needs its trailing slash. Together with the base name and the language code it
    // leads to two different files: LANGUAGE/DescriptionKey_PLK.zrt for printing and
    // DescriptionKeyPLK.zrt, beside the table, for designing.
    m_sources = ReportSources{m_table.tablePath(),
                              m_dir->path() + u'/',
                              u"DescriptionKey"_s,
                              u"PLK"_s,
                              kDefault,
                              u"/home/gracz/Dokumenty/My Games/Oblivion/Oblivion.ini"_s};
}

// The table is closed before its directory is removed, and the problems are read before the
// prompts are destroyed. The check comes last because a failing QVERIFY2 returns at once and would
// leave the rest standing for the next test.
void TestReportWindows::cleanup()
{
    m_window.reset();
    m_table.close();
    m_dir.reset();
    const QString problems = m_prompts->problems();
    m_prompts.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Without bytes the Polish template from the source tree is copied, whatever the code. The code
// only decides the file name, which is what the controller searches by.
void TestReportWindows::writeTemplate(const QString &code, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(u"LANGUAGE/DescriptionKey_"_s + code + u".zrt"_s);
    makeFile(path, bytes.isEmpty()
                       ? readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/"
                                                                  "DescriptionKey_PLK.zrt"))
                       : bytes);
}

void TestReportWindows::missingTemplateLeavesEverythingAsItWas()
{
    ScriptedPrompts &prompts = *m_prompts;
    writeTemplate(u"ENU"_s); // another language's template is not this one's
    // Printing in a language without its template says which file it looked for.
    prompts.expectWarning(
        QDir::toNativeSeparators(m_dir->filePath(u"LANGUAGE/DescriptionKey_PLK.zrt"_s)));
    QVERIFY(m_table.find("ISIZE", false, false));
    // The table stands on a found record in key order, so that a moved cursor or a changed index
    // would be noticed after the failed printing.
    const quint32 record = m_table.recordNumber();
    ReportController reports(m_settings, *m_prompts, m_windows, {},
                             {m_window.get(), nullptr, nullptr});
    QVERIFY(!reports.DrukujIDTClick(m_sources));
    QCOMPARE(m_table.recordNumber(), record);
    QCOMPARE(m_table.indexExpression(), u"Upper(klucz)"_s);
    // A refused printing must neither give the preview a document nor bring it to the screen.
    QCOMPARE(reportPreview(reports.reports())->document(), nullptr);
    QVERIFY(reportPreview(reports.reports())->isHidden());
    // cleanup() checks the problems too, but here the test stops at the place where the expected
    // warning failed to appear.
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
}

void TestReportWindows::printsInRecordOrderUnderTheIniPath_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("boxes");
    // An empty option means that the dialog is accepted as it opened. The template has "Z tekstem"
    // chosen, so only the two described records are printed.
    QTest::newRow("with text, chosen at start")
        << u"PLK"_s << QString() << QStringList{u"ISIZE W"_s, u"BFULL SCREEN"_s} << 0;
    // The boxes are Display, General and "{", which hold the default text. SLANGUAGE has an empty
    // text, and in this mode that is printed as it is, not as a box.
    QTest::newRow("all") << u"PLK"_s << u"RBWszystkie"_s
                         << QStringList{u"Display"_s,   u"ISIZE W"_s,      u"General"_s,
                                        u"SLANGUAGE"_s, u"BFULL SCREEN"_s, u"{"_s}
                         << 3;
    // Here the empty text of SLANGUAGE becomes a box as well, which makes 4.
    QTest::newRow("empty fields, English template")
        << u"ENU"_s << u"RBPustePola"_s
        << QStringList{u"Display"_s,   u"ISIZE W"_s,      u"General"_s,
                       u"SLANGUAGE"_s, u"BFULL SCREEN"_s, u"{"_s}
        << 4;
}

void TestReportWindows::printsInRecordOrderUnderTheIniPath()
{
    QFETCH(QString, code);
    QFETCH(QString, option);
    QFETCH(QStringList, keys);
    QFETCH(int, boxes);
    ScriptedPrompts &prompts = *m_prompts;
    writeTemplate(code);
    // The code in the sources has to match the file just written, or the controller would look for
    // the Polish one that init() put there.
    m_sources.languageCode = code;
    // The lambda runs while the controller has the dialog open, so the locals it takes by
    // reference are still alive. The dialog is shown first, because the clicks and keys need
    // visible widgets.
    prompts.fillDialog = [&](QDialog &dialog) {
        dialog.show();
        // The option is clicked before the number of lines is typed, since the spin box for it is
        // visible only while empty fields are chosen.
        if (!option.isEmpty())
            clickButton(dialog, option.toLatin1().constData());
        if (option == u"RBPustePola"_s)
            type(dialog.findChild<QSpinBox *>(u"ELinie"_s), u"2"_s);
    };
    // Answers are queued before the call that opens the dialog, as that call does not return until
    // the dialog is done.
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s);
    // The memo's dataset, on a record in key order; printing reads through a dataset of its own.
    QVERIFY(m_table.find("ISIZE", false, false));
    const quint32 record = m_table.recordNumber();
    ReportController reports(m_settings, *m_prompts, m_windows, {},
                             {m_window.get(), nullptr, nullptr});
    QVERIFY(reports.DrukujIDTClick(m_sources));
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    QCOMPARE(m_table.recordNumber(), record);

    ReportPreview *preview = reportPreview(reports.reports());
    QVERIFY(preview->isVisible());
    const ReportDocument *document = preview->document();
    QVERIFY(document);
    // The template's own title has been replaced by the path of the ini file.
    QCOMPARE(document->title(), m_sources.iniFilePath);
    QCOMPARE(keysOf(*document), keys);
    int boxRows = 0;
    for (const ReportRows::Row &row : document->rows()) {
        // The comparison adds 1 for a box and 0 for a text.
        boxRows += row.boxLines > 0;
        // Boxes have the 2 lines typed in the dialog only for empty fields. Otherwise they have
        // the fixed 7 of the mode that prints everything.
        if (row.boxLines > 0)
            QCOMPARE(row.boxLines, option == u"RBPustePola"_s ? 2 : 7);
    }
    QCOMPARE(boxRows, boxes);
    // The printed keys were in record order, yet the memo's own dataset must still run through the
    // table in key order.
    QCOMPARE(keysInOrder(m_table), QStringList({u"BFULL SCREEN"_s, u"Display"_s, u"General"_s,
                                                u"ISIZE W"_s, u"SLANGUAGE"_s, u"{"_s}));
}

// Cancelling must leave the preview without a document and the table with its index, still able to
// find a key.
void TestReportWindows::cancelledDialogShowsNothing()
{
    ScriptedPrompts &prompts = *m_prompts;
    writeTemplate(u"PLK"_s);
    prompts.answerDialog(QDialog::Rejected, u"DialogPage1"_s);
    ReportController reports(m_settings, *m_prompts, m_windows, {},
                             {m_window.get(), nullptr, nullptr});
    reports.DrukujIDTClick(m_sources);
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    QCOMPARE(reportPreview(reports.reports())->document(), nullptr);
    QCOMPARE(m_table.indexExpression(), u"Upper(klucz)"_s);
    QVERIFY(m_table.find("{", true, false));
}

// The object that takes the ini path is looked up by name without regard to letter case. If the
// template has no object of that name, the report is printed all the same, under the title written
// in the template.
void TestReportWindows::titleObjectFoundByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("other letter case") << QByteArray("rt1") << true;
    QTest::newRow("no such object") << QByteArray("Naglowek") << false;
}

void TestReportWindows::titleObjectFoundByName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, replaced);
    QByteArray bytes =
        readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/DescriptionKey_PLK.zrt"));
    // Only the name changes, the rest is the real template. Should the template stop using the
    // name RT1 in this form, nothing would be replaced and the second row would fail.
    bytes.replace("name=\"RT1\"", "name=\"" + name + '"');
    writeTemplate(u"PLK"_s, bytes);
    ScriptedPrompts &prompts = *m_prompts;
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s);
    ReportController reports(m_settings, *m_prompts, m_windows, {},
                             {m_window.get(), nullptr, nullptr});
    QVERIFY(reports.DrukujIDTClick(m_sources));
    QCOMPARE(reportPreview(reports.reports())->document()->title(),
             replaced ? m_sources.iniFilePath : u"Opisy kluczy"_s);
}

void TestReportWindows::unreadableTemplateIsShownWithItsLine()
{
    ScriptedPrompts &prompts = *m_prompts;
    writeTemplate(u"PLK"_s, "<report>\n  <page width=\"210\"/>\n  <band/>\n</report>\n");
    prompts.expectWarning(u"DescriptionKey_PLK.zrt: linia 3"_s);
    ReportController reports(m_settings, *m_prompts, m_windows, {},
                             {m_window.get(), nullptr, nullptr});
    // No dialog answer is queued, since the template is read before there is anything to ask.
    QVERIFY(!reports.DrukujIDTClick(m_sources));
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    QVERIFY(prompts.shownTexts().first().contains(u"Nie można odczytać szablonu raportu"_s));
}

// The designer opens on a template directly in the sources' directory, without an underscore in
// its name. The test changes the title in the editor, previews it, saves it, and then checks both
// the preview and the file.
void TestReportWindows::designingTemplateIsEditedAndPreviewed()
{
    ScriptedPrompts &prompts = *m_prompts;
    ReportController reports(m_settings, *m_prompts, m_windows, {},
                             {m_window.get(), nullptr, nullptr});
    QVERIFY(!reports.Raport1Click(m_sources)); // no DescriptionKeyPLK.zrt: nothing happens
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));

    const QString path = m_dir->filePath(u"DescriptionKeyPLK.zrt"_s);
    makeFile(path,
             readAll(QStringLiteral(ZANTIX_SOURCE_DIR "/data/LANGUAGE/DescriptionKey_PLK.zrt")));
    prompts.fillDialog = [&](QDialog &dialog) {
        // This function is called for each dialog, and the preview opens the report dialog from
        // within the designer. That one is accepted as it stands, so only the designer goes
        // further.
        if (dialog.objectName() != u"ReportDesigner"_s)
            return;
        dialog.show();
        auto *text = dialog.findChild<QPlainTextEdit *>(u"DesignerText"_s);
        QVERIFY(text->toPlainText().contains(u"Puste pola"_s));
        // The template's own title, as the edited text has it.
        text->setFocus();
        // Finding the text also selects it, so the keys typed next replace the old title instead
        // of being added to it.
        QVERIFY(text->find(u"Opisy kluczy"_s));
        QTest::keyClicks(text, u"Szablon probny"_s);
        // The preview is asked for before anything is saved, so it has to be made from the text in
        // the editor and not from the file.
        clickButton(dialog, "BPodglad");
        clickButton(dialog, "BZapisz");
    };
    // The report dialog is answered first although the designer opens first: it comes up while the
    // designer is still being filled, and the designer gets its own answer only after that.
    prompts.answerDialog(QDialog::Accepted, u"DialogPage1"_s)
        .answerDialog(QDialog::Rejected, u"ReportDesigner"_s);
    QVERIFY(reports.Raport1Click(m_sources));
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    const ReportDocument *document = reportPreview(reports.reports())->document();
    QVERIFY(document);
    // Unlike in printing, the title is not replaced by the ini path, so the designer sees the
    // template as written.
    QCOMPARE(document->title(), u"Szablon probny"_s);
    // Key order, the table's own index; with text is the mode chosen at start.
    QCOMPARE(keysOf(*document), QStringList({u"BFULL SCREEN"_s, u"ISIZE W"_s}));
    // The file holds the new title in UTF-8, and it stands between the tags, so the surrounding
    // markup was kept.
    QVERIFY(QString::fromUtf8(readAll(path)).contains(u">Szablon probny</text>"_s));
}

void TestReportWindows::linesShowOnlyForEmptyFields()
{
    // A page description built without a template already has working defaults: a window title,
    // the second option chosen and 7 lines.
    ReportDialogPage dialog{ReportTemplate::DialogPage{}};
    dialog.show();
    // isVisible() is true only when the parents are shown too, so without a shown dialog the
    // checks for hidden widgets would pass for no reason.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *label = dialog.findChild<QLabel *>(u"LLinie"_s);
    auto *lines = dialog.findChild<QSpinBox *>(u"ELinie"_s);
    QCOMPARE(dialog.windowTitle(), u"Raport"_s);
    QVERIFY(dialog.findChild<QRadioButton *>(u"RBZTekstem"_s)->isChecked());
    QVERIFY(!label->isVisible());
    // The number comes as text, "0", "1" or "2", the same form in which the row rules take their
    // mode.
    QCOMPARE(dialog.nrRaportu(), u"1"_s);
    clickButton(dialog, "RBPustePola");
    QVERIFY(label->isVisible() && lines->isVisible());
    QCOMPARE(label->text(), u"n linii"_s);
    QCOMPARE(lines->value(), 7);
    QCOMPARE(dialog.nrRaportu(), u"2"_s);
    clickButton(dialog, "RBWszystkie");
    QVERIFY(!lines->isVisible());
    QCOMPARE(dialog.nrRaportu(), u"0"_s);
    clickButton(dialog, "BAnuluj");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Opens a preview on a document laid out with a default template, with rows numbered from 0. Null
// means that the window did not appear; QVERIFY cannot be used here because it returns without a
// value, so each caller has to check the result.
std::unique_ptr<ReportPreview> TestReportWindows::previewOf(int rows)
{
    QList<ReportRows::Row> list;
    for (int i = 0; i < rows; ++i)
        list.append(ReportRows::Row{u"SKEY%1"_s.arg(i), u"opis numer %1"_s.arg(i), 0});
    auto preview = std::make_unique<ReportPreview>(m_settings.messages(), *m_prompts);
    // A fixed size keeps the fitting zooms the same from run to run.
    preview->resize(900, 700);
    // The preview gets a shared, constant document, so it can hold on to it after this function
    // ends.
    preview->setDocument(std::make_shared<const ReportDocument>(
        ReportDocument::layOut(ReportTemplate{}, u"tytuł"_s, list)));
    preview->show();
    if (!QTest::qWaitForWindowExposed(preview.get()))
        return nullptr;
    return preview;
}

void TestReportWindows::pagesAreTurnedFromTheToolBarAndTheKeys()
{
    auto preview = previewOf(200);
    QVERIFY(preview);
    const int pages = preview->document()->pageCount();
    // With four pages the first, second, third and last are all different, which the steps below
    // need.
    QVERIFY(pages >= 4);
    QCOMPARE(preview->currentPage(), 0);
    QVERIFY(!commandButton(*preview, "PreviewPrior")->isEnabled());
    click(commandButton(*preview, "PreviewNext"));
    QCOMPARE(preview->currentPage(), 1);
    auto *number = preview->findChild<QSpinBox *>(u"PreviewPageNumber"_s);
    // currentPage() counts from 0, but the box shows the number a reader expects, counted from 1.
    QCOMPARE(number->value(), 2);
    click(commandButton(*preview, "PreviewLast"));
    QCOMPARE(preview->currentPage(), pages - 1);
    QVERIFY(!commandButton(*preview, "PreviewNext")->isEnabled());
    // The key goes to the page view and not to the tool bar, as it would after a click on the
    // page.
    QTest::keyClick(preview->pageView(), Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), pages - 2);
    // Typing 3 leads to index 2.
    type(number, u"3"_s);
    QCOMPARE(preview->currentPage(), 2);
    // This relies on a document of fewer than nine pages, since otherwise a single 9 would be a
    // valid page number and turn the page.
    type(number, u"99"_s); // beyond the last page: refused as it is typed
    QCOMPARE(preview->currentPage(), 2);
    click(commandButton(*preview, "PreviewFirst"));
    QCOMPARE(preview->currentPage(), 0);
    QCOMPARE(number->suffix(), u" / "_s + QString::number(pages));
}

void TestReportWindows::findGoesFromLineToLine()
{
    auto preview = previewOf(200);
    QVERIFY(preview);
    auto *edit = preview->findChild<QLineEdit *>(u"PreviewFindText"_s);
    // The text is typed in capitals while the rows are in small letters, so letter case must not
    // matter. A row like "opis numer 115" is no match, because the blank has to stand right before
    // 15.
    type(edit, u"OPIS NUMER 15"_s); // 15 and 150 to 159
    QCOMPARE(preview->currentPage(), 0);
    // Gives the first page with an item of exactly this text, or -1 if there is none. The equality
    // matters: a search for a part would take 15 for 150.
    const auto pageOf = [&](const QString &text) {
        for (int page = 0; page < preview->document()->pageCount(); ++page) {
            for (const auto &item : preview->document()->page(page).items) {
                if (item.text == text)
                    return page;
            }
        }
        return -1;
    };
    const int pageOf150 = pageOf(u"opis numer 150"_s);
    // Above 0 rules out both a missing row and one on the first page, where the next step would
    // not be seen to turn the page.
    QVERIFY(pageOf150 > 0);
    // The same text confirmed once more goes on from the last match, here from 15 to 150.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(preview->currentPage(), pageOf150);
    // Nine steps lead from 150 to 159. F3 is sent to the window, so it has to work without the
    // focus in the find field.
    for (int i = 0; i < 9; ++i) // to "opis numer 159"
        QTest::keyClick(preview.get(), Qt::Key_F3);
    QCOMPARE(preview->currentPage(), pageOf(u"opis numer 159"_s));
    QTest::keyClick(preview.get(), Qt::Key_F3);
    QCOMPARE(preview->currentPage(), 0); // round to the first again
    type(edit, u"nie ma takiego"_s);
    QCOMPARE(preview->statusBar()->currentMessage(), u"Nie znaleziono: nie ma takiego"_s);

    // After a language switch an open preview speaks the new language.
    QStringList entries;
    // replaceEntries() is given the whole list, so the current texts are copied and a single one
    // is exchanged.
    for (int i = 0; i < MessageTable::ReadCount; ++i)
        entries.append(m_settings.messages().text(i));
    entries[MessageTable::ReportTextNotFound] = u"Not found:"_s;
    // The preview was opened before this change, and it must look the message up when it reports,
    // not keep a copy from its start.
    m_settings.messages().replaceEntries(entries);
    type(edit, u"no such text"_s);
    QCOMPARE(preview->statusBar()->currentMessage(), u"Not found: no such text"_s);
}

void TestReportWindows::zoomFitsOrTakesAPercent()
{
    auto preview = previewOf(10);
    QVERIFY(preview);
    auto *view = preview->pageView();
    auto *scroll = preview->centralWidget();
    QCOMPARE(preview->zoomMode(), ReportPreview::ZoomMode::FitWidth);
    click(commandButton(*preview, "PreviewFitPage"));
    // The page has to fit in the view, but a tiny page would fit as well. The second check
    // therefore demands that the unused height stays below two desk margins plus 10 pixels.
    QVERIFY(view->height() <= scroll->height());
    QVERIFY(view->height() > scroll->height() - 2 * ReportPageView::kDesk - 10);
    auto *zoom = preview->findChild<QComboBox *>(u"PreviewZoom"_s);
    // The percent sign may be left out. The typed 200 becomes a factor of 2.0, and the box puts
    // the sign back.
    type(zoom, u"200"_s);
    QCOMPARE(preview->zoomMode(), ReportPreview::ZoomMode::Percent);
    QCOMPARE(preview->zoom(), 2.0);
    QCOMPARE(zoom->currentText(), u"200%"_s);
    click(commandButton(*preview, "PreviewFitWidth"));
    QVERIFY(view->width() <= scroll->width());
}

void TestReportWindows::printGoesThroughThePrinterDialog()
{
    auto preview = previewOf(100);
    QVERIFY(preview);
    ScriptedPrompts &prompts = *m_prompts;
    const QString pdf = m_dir->filePath(u"wydruk.pdf"_s);
    // The preview's own printer is set to write a PDF before any dialog opens, so the test needs
    // no real printer and can look at the result.
    preview->printer().setOutputFormat(QPrinter::PdfFormat);
    preview->printer().setOutputFileName(pdf);
    prompts.answerDialog(QDialog::Rejected, u"PrintDialog"_s);
    click(commandButton(*preview, "PreviewPrint"));
    // Cancelling the dialog must not even create the file. The same command is then given again
    // and accepted.
    QVERIFY(!QFileInfo::exists(pdf));
    prompts.answerDialog(QDialog::Accepted, u"PrintDialog"_s);
    click(commandButton(*preview, "PreviewPrint"));
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    const QByteArray bytes = readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // Counts the page objects in the PDF. The character after "/Page" is part of each pattern,
    // because "/Type /Pages", the node of the page tree, would be counted as a page otherwise.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                 bytes.count("/Type /Page "),
             preview->document()->pageCount());
}

void TestReportWindows::exportAsksForAFileAndSaysWhyItFailed()
{
    auto preview = previewOf(10);
    QVERIFY(preview);
    ScriptedPrompts &prompts = *m_prompts;
    auto *quick = preview->findChild<QAction *>(u"PreviewQuickExport"_s);
    // There is no last format to repeat until one export has been made.
    QVERIFY(!quick->isEnabled());
    const QString html = m_dir->filePath(u"raport.html"_s);
    prompts.answerSaveFile(html);
    preview->findChild<QAction *>(u"PreviewExportHtml"_s)->trigger();
    // The rows run from 0 to 9, so finding the last of them shows that the whole report was
    // written.
    QVERIFY(readAll(html).contains("opis numer 9"));
    QCOMPARE(prompts.fileRequests().first().filters.first(), u"Plik HTML (*.html *.htm)"_s);

    // The quick export takes the last format and asks before it overwrites.
    QVERIFY(quick->isEnabled());
    // The exported file is overwritten with a short mark. If the refused question did not stop the
    // export, the mark would be gone.
    QVERIFY(writeAll(html, "kept"));
    prompts.answerSaveFile(html).answerQuestion(false, u"Ten plik istnieje - nadpisać ?"_s);
    click(commandButton(*preview, "PreviewQuickExport"));
    QCOMPARE(readAll(html), QByteArray("kept"));
    // The suffix offered is that of the HTML export before, which shows that the format was
    // remembered.
    QCOMPARE(prompts.fileRequests().last().defaultSuffix, u"html"_s);

    // The folder "brak" does not exist, so the file cannot be written. The warning has to name the
    // full path and say that nothing was saved.
    const QString nowhere = m_dir->filePath(u"brak/raport.rtf"_s);
    prompts.answerSaveFile(nowhere).expectWarning(QDir::toNativeSeparators(nowhere) +
                                                  u": \rPliku nie zapisano !\r"_s);
    preview->findChild<QAction *>(u"PreviewExportRtf"_s)->trigger();
    QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems()));
    QVERIFY(!QFileInfo::exists(nowhere));
}

// These tests show windows, so they need a full QApplication, which this main creates.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
