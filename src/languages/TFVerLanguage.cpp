#include "languages/TFVerLanguage.h"

#include "common/FileNameEdit.h"
#include "common/HintText.h"
#include "common/WidgetHints.h"
#include "languages/LanguageRecords.h"
#include "languages/Qsci.h"
#include "languages/Translator.h"
#include "languages/VerFindDialog.h"
#include "platform/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The editor's whole text, NUL characters included: QsciScintilla's own text() and setText()
// end at the first NUL, which cut such a file on its next save.
void setWholeText(QsciScintilla *editor, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                          static_cast<unsigned long>(bytes.size()), bytes.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

QString wholeText(QsciScintilla *editor)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray bytes(length + 1, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1),
                          bytes.data());
    bytes.resize(length);
    return QString::fromUtf8(bytes);
}

constexpr int kStripMargin = 8;
// Serves both as the gap between a field and the next label and as the free space at the strip's
// right edge.
constexpr int kRightGap = 23;
constexpr int kEdgeColumn = 128;

// Hints are written as two parts with "|[]" between them. Here both parts are the same: "Drukuj"
// becomes "Drukuj|[]Drukuj".
QString doubledHint(const QString &text)
{
    return text + QStringLiteral("|[]") + text;
}

} // namespace

TFVerLanguage::TFVerLanguage(UserPrompts &prompts, Settings &settings, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_settings(settings),
      m_printer(std::make_unique<QsciPrinter>())
{
    setObjectName(QStringLiteral("FVerLanguage"));
    setWindowTitle(QStringLiteral("Nowa wersja językowa"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("VerSplitter"));
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    buildStrip();
    auto *lower = new QWidget(m_splitter);
    lower->setObjectName(QStringLiteral("VerAP2"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    buildToolBar(lower);
    buildEditor(lower);
    m_splitter->setStretchFactor(1, 1);

    m_findDialog = new VerFindDialog(false, this);
    connect(m_findDialog, &VerFindDialog::findRequested, this,
            [this] { find(*m_findDialog, m_findDialog->downwards()); });
    m_replaceDialog = new VerFindDialog(true, this);
    connect(m_replaceDialog, &VerFindDialog::findRequested, this,
            [this] { find(*m_replaceDialog, true); });
    connect(m_replaceDialog, &VerFindDialog::replaceRequested, this, &TFVerLanguage::replace);

    resize(900, 560);
    prepareAdd();
    Translator::translateNewWindow(this);
}

// Defined here, where Qsci.h makes QsciPrinter a complete type, which the unique pointer needs in
// order to delete it.
TFVerLanguage::~TFVerLanguage() = default;

void TFVerLanguage::buildStrip()
{
    m_strip = new QWidget(m_splitter);
    m_strip->setObjectName(QStringLiteral("VerAP1"));
    auto label = [this](const char *name, const QString &text) {
        auto *item = new QLabel(text, m_strip);
        item->setObjectName(QLatin1String(name));
        return item;
    };
    auto field = [this](QLineEdit *edit, const char *name, const QString &hint) {
        edit->setObjectName(QLatin1String(name));
        applyHint(edit, hint);
        edit->setAccessibleName(HintText::parse(hint).shortHint);
        connect(edit, &QLineEdit::textChanged, this, &TFVerLanguage::applySaveButtonRule);
        return edit;
    };
    m_nameLabel = label("VerLangL", QStringLiteral("Język"));
    m_name = field(new QLineEdit(m_strip), "VerLangE",
                   QStringLiteral("Nazwa języka w menu|[]Nazwa języka w menu"));
    m_codeLabel = label("VerSkrotL", QStringLiteral("Skrót w menu"));
    m_code = field(new QLineEdit(m_strip), "VerSkrotE",
                   QStringLiteral("Skrót nazwy języka|[]Skrót nazwy języka"));
    m_emptyLabel = label("VerEmptyL", QStringLiteral("Opis def."));
    m_empty = field(new QLineEdit(m_strip), "VerEmptyE",
                    QStringLiteral("Tekst dla pustego opisu klucza|[]Tekst dla pustego opisu "
                                   "klucza"));
    m_fileLabel = label("VerPlikXMLL", QStringLiteral("Plik tłumaczenia"));
    m_path = new FileNameEdit(m_prompts, m_strip);
    field(m_path, "VerPlikXMLE",
          QStringLiteral("Ścieżka|[]Ścieżka dostępu do pliku  tłumaczenia  *.XML"));
    m_path->setDialogTitle(QStringLiteral("Przeglądaj"));
    m_path->setPlaceholderText(QStringLiteral("Plik *.XML"));
    m_path->setFilter(QStringLiteral(" (*.xml *.XML);; (*)"));
    m_path->browseAction()->setObjectName(QStringLiteral("VerPlikXMLEBrowse"));
    connect(m_path, &FileNameEdit::fileChosen, this, [this](const QString &path) {
        // Typed text is not replaced by the chosen file without asking.
        if (mayDropEditorChanges())
            loadFile(path);
        applySaveButtonRule();
    });
    for (QLabel *item : {m_nameLabel, m_codeLabel, m_emptyLabel, m_fileLabel})
        item->setBuddy(item == m_nameLabel    ? m_name
                       : item == m_codeLabel  ? m_code
                       : item == m_emptyLabel ? m_empty
                                              : static_cast<QLineEdit *>(m_path));

    m_add = new QToolButton(m_strip);
    m_add->setObjectName(QStringLiteral("VerSBAdd"));
    m_add->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_add->setIconSize(QSize(24, 24));
    m_add->setAutoRaise(true);
    applyHint(m_add, QStringLiteral("Zapisz zmiany|[]Zapisz zmiany"));
    m_add->setAccessibleName(QStringLiteral("Zapisz zmiany"));
    connect(m_add, &QToolButton::clicked, this, &QDialog::accept);
    m_strip->setMinimumHeight(2 * m_name->sizeHint().height() + 3 * kStripMargin);
}

void TFVerLanguage::buildToolBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("VerSpeedBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->setSpacing(2);
    // A null handler marks a button that the loop below connects by its name: undo, redo and the
    // two search arrows.
    struct Button
    {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        void (TFVerLanguage::*handler)();
    };
    const Button buttons[] = {
        {"VerOpenButton", "Pobierz plik *.XML", QStyle::SP_DialogOpenButton,
         &TFVerLanguage::VerOpenButtonClick},
        {"VerSaveButton", "Zapisz plik *.XML", QStyle::SP_DialogSaveButton,
         &TFVerLanguage::VerSaveButtonClick},
        {"VerPrintButton", "Drukuj", QStyle::SP_FileDialogDetailedView,
         &TFVerLanguage::VerPrintButtonClick},
        {"VerUndoButton", "Cofnij zmiany", QStyle::SP_ArrowBack, nullptr},
        {"VerRedoButton", "Przywróc zmiay", QStyle::SP_ArrowForward, nullptr},
        {"VerFontButton", "Zmiana czcionki", QStyle::SP_FileDialogInfoView,
         &TFVerLanguage::VerFontButtonClick},
        {"VerSearchButton", "Szukaj ciągu znaków", QStyle::SP_FileDialogContentsView,
         &TFVerLanguage::VerSearchButtonClick},
        {"VerReplaceButton", "Podmień ciąg znaków", QStyle::SP_BrowserReload,
         &TFVerLanguage::VerReplaceButtonClick},
        {"VerSearchPrev", "Do góry", QStyle::SP_ArrowUp, nullptr},
        {"VerSearchNext", "Na dół", QStyle::SP_ArrowDown, nullptr},
    };
    for (const Button &entry : buttons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(entry.name));
        button->setIcon(style()->standardIcon(entry.icon));
        button->setAutoRaise(true);
        // The hints hold Polish letters and are read as UTF-8; the object names are plain ASCII,
        // so Latin-1 is enough for them.
        const QString hint = QString::fromUtf8(entry.hint);
        applyHint(button, doubledHint(hint));
        button->setAccessibleName(hint);
        barLayout->addWidget(button);
        const QLatin1String name(entry.name);
        if (entry.handler) {
            connect(button, &QToolButton::clicked, this, entry.handler);
        } else if (name == QLatin1String("VerUndoButton")) {
            // Clicking can take the focus from the editor, so undo and redo go through a lambda
            // that gives it back.
            connect(button, &QToolButton::clicked, this, [this] {
                m_editor->undo();
                m_editor->setFocus();
            });
        } else if (name == QLatin1String("VerRedoButton")) {
            connect(button, &QToolButton::clicked, this, [this] {
                m_editor->redo();
                m_editor->setFocus();
            });
        } else {
            // What is left here are the two search arrows, and any name but VerSearchNext searches
            // upwards. A new button without a handler would end up here as well, so it needs a
            // branch of its own.
            const bool down = name == QLatin1String("VerSearchNext");
            connect(button, &QToolButton::clicked, this, [this, down] { searchAgain(down); });
        }
    }
    barLayout->addStretch();
    parent->layout()->addWidget(bar);
}

void TFVerLanguage::buildEditor(QWidget *parent)
{
    m_editor = new QsciScintilla(parent);
    m_editor->setObjectName(QStringLiteral("VerSynEdit"));
    m_editor->setAccessibleName(QStringLiteral("Plik tłumaczenia"));
    // Without this the editor keeps its text in a single-byte character set and would lose letters
    // outside it.
    m_editor->setUtf8(true);
    m_editor->setEdgeMode(QsciScintilla::EdgeLine);
    m_editor->setEdgeColumn(kEdgeColumn);
    m_editor->setMarginType(0, QsciScintilla::NumberMargin);
    m_editor->setMarginLineNumbers(0, true);
    // Replaces the editor's built-in context menu with m_editMenu, opened by the connection at the
    // end of this method.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    parent->layout()->addWidget(m_editor);

    auto lexer = [](QsciLexer *made, const char *name) {
        made->setObjectName(QLatin1String(name));
        return made;
    };
    // The dialog owns all three lexers. The editor does not take ownership of the one it uses, so
    // they can be exchanged freely and none is lost while out of use.
    m_xml = lexer(new QsciLexerXML(this), "SynXMLSynVer");
    m_ini = lexer(new QsciLexerProperties(this), "SynIniSynVer");
    m_html = lexer(new QsciLexerHTML(this), "SynHTMLSynVer");
    m_font = QFont(QStringLiteral("Courier New"));
    // QScintilla sizes its styles by points only: 13 pixels on a 96 dpi screen.
    m_font.setPointSizeF(13.0 * 72.0 / 96.0);
    // The size above comes to 9.75 points. The style hint asks for another typewriter font where
    // Courier New is not installed.
    m_font.setStyleHint(QFont::TypeWriter);
    // m_font must be complete by now, as setLexer copies it into the lexer.
    setLexer(m_xml);
    applyEditorFont(m_font);

    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditPopupMenu"));
    auto item = [this](const char *name, const QString &caption, const QKeySequence &keys) {
        QAction *made = m_editMenu->addAction(caption);
        made->setObjectName(QLatin1String(name));
        made->setShortcut(keys);
        return made;
    };
    QAction *back = item("PowrotVer", QStringLiteral("Powrót"), {});
    m_editMenu->setDefaultAction(back);
    connect(item("WytnijVer", QStringLiteral("Wytnij"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, m_editor, &QsciScintilla::cut);
    connect(item("KopiujVer", QStringLiteral("Kopiuj"), QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, m_editor, &QsciScintilla::copy);
    connect(item("WklejVer", QStringLiteral("Wklej"), QKeySequence(Qt::CTRL | Qt::Key_V)),
            &QAction::triggered, m_editor, &QsciScintilla::paste);
    // The editor has these keys itself; in the menu they only name them.
    for (QAction *action : m_editMenu->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    // The signal gives a position inside the editor, while popup() expects one on the screen.
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_editMenu->popup(m_editor->mapToGlobal(at)); });
}

void TFVerLanguage::setLexer(QsciLexer *lexer)
{
    // An editor with a lexer draws in the lexer's fonts, so the font is put into the lexer first;
    // -1 means all of its styles. This also carries a chosen font over when the lexer changes.
    lexer->setDefaultFont(m_font);
    lexer->setFont(m_font, -1);
    m_editor->setLexer(lexer);
    // Setting a lexer resets the margin's font and width.
    m_editor->setMarginsFont(m_font);
    // Wide enough for six digits. The width is measured in the margin's font, so that font has to
    // be set first.
    m_editor->setMarginWidth(0, QStringLiteral("000000"));
}

QsciLexer *TFVerLanguage::currentLexer() const
{
    return m_editor->lexer();
}

void TFVerLanguage::applyEditorFont(const QFont &font)
{
    m_font = font;
    m_editor->setFont(font);
    // setFont alone has no visible effect while a lexer is set, so the current lexer is set again
    // with the new font.
    setLexer(m_editor->lexer() ? m_editor->lexer() : m_xml);
}

void TFVerLanguage::prepareAdd()
{
    // The mode is set before the fields are cleared, because clearing them can already run the
    // button rule, which reads it.
    m_viewMode = false;
    m_loadOnShow = false;
    for (QLineEdit *edit : {m_name, m_code, m_empty, static_cast<QLineEdit *>(m_path)}) {
        edit->clear();
        edit->setReadOnly(false);
    }
    m_path->browseAction()->setEnabled(true);
    m_editor->clear();
    // Emptying the editor counts as a change, and without this the next close would ask about
    // unsaved typing.
    m_editor->setModified(false);
    // Forgets the encoding and mark of a file loaded earlier, so text typed from scratch is saved
    // as UTF-8.
    m_file.clear();
    applySaveButtonRule();
}

void TFVerLanguage::prepareView(const LanguageFields &fields, const QString &path)
{
    m_viewMode = true;
    // Only notes that the file is to be read; showEvent reads it from the path field once the
    // dialog appears.
    m_loadOnShow = true;
    m_name->setText(fields.name);
    m_code->setText(fields.code);
    m_empty->setText(fields.descriptionText);
    m_path->setText(path);
    for (QLineEdit *edit : {m_name, m_code, m_empty, static_cast<QLineEdit *>(m_path)})
        edit->setReadOnly(true);
    m_path->browseAction()->setEnabled(false);
    // A field set to the text it already holds sends no signal, so the rule is run here in any
    // case.
    applySaveButtonRule();
}

void TFVerLanguage::placeOver(const QRect &area)
{
    setGeometry(area);
    layoutStrip();
}

LanguageFields TFVerLanguage::typedFields() const
{
    LanguageFields fields;
    fields.code = m_code->text();
    fields.name = m_name->text();
    // The record keeps the bare name: /home/x/de.xml is stored as de.xml. Whoever reads the record
    // puts the languages folder in front again.
    fields.file = QFileInfo(m_path->text()).fileName();
    fields.descriptionText = m_empty->text();
    return fields;
}

QString TFVerLanguage::translationPath() const
{
    return m_path->text();
}

// Places the strip's two rows by hand, from left to right, each item starting where the one before
// it ends. It has to run again whenever the width changes, which resizeEvent sees to.
void TFVerLanguage::layoutStrip()
{
    const int rowHeight = m_name->sizeHint().height();
    const int top = kStripMargin;
    const int right = m_strip->width();
    auto placeLabel = [rowHeight](QLabel *label, int left, int rowTop) {
        label->adjustSize();
        label->move(left, rowTop + (rowHeight - label->height()) / 2);
        // QRect's right() is the last column inside the label, so one more is the first free one.
        return label->geometry().right() + 1;
    };
    int x = placeLabel(m_nameLabel, kStripMargin, top) + 6;
    m_name->setGeometry(x, top, 160, rowHeight);
    x = placeLabel(m_codeLabel, m_name->geometry().right() + 1 + kRightGap, top) + 4;
    m_code->setGeometry(x, top, 56, rowHeight);
    x = placeLabel(m_emptyLabel, m_code->geometry().right() + 1 + kRightGap, top) + 6;
    // The description takes the width that is left, but at least 40. In a strip 900 wide with x at
    // 500 that is 900 - 23 - 500 = 377.
    m_empty->setGeometry(x, top, std::max(40, right - kRightGap - x), rowHeight);

    const int second = top + rowHeight + kStripMargin;
    const int buttonSize = std::max(rowHeight, 28);
    // The button may be higher than the row and is centred on it: with rows 24 high the second
    // starts at 40, and a button of 28 gets y = 40 + (24 - 28) / 2 = 38. It is placed before the
    // path field, whose width ends 6 short of it.
    m_add->setGeometry(right - kRightGap - buttonSize, second + (rowHeight - buttonSize) / 2,
                       buttonSize, buttonSize);
    x = placeLabel(m_fileLabel, kStripMargin, second) + 6;
    m_path->setGeometry(x, second, std::max(40, m_add->x() - 6 - x), rowHeight);
}

void TFVerLanguage::applySaveButtonRule()
{
    bool fieldsFit = true;
    for (QLineEdit *edit : {m_name, m_code, m_empty, static_cast<QLineEdit *>(m_path)}) {
        const bool fits = LanguageRecords::fieldFits(edit->text());
        fieldsFit = fieldsFit && fits;
        // The reason stands in the hint while it holds; the field's own hint comes back after.
        const QVariant ownHint = edit->property("ownHint");
        if (!fits && !ownHint.isValid()) {
            edit->setProperty("ownHint", edit->toolTip());
            edit->setToolTip(m_settings.messages().text(MessageTable::FieldHoldsSeparator));
        } else if (fits && ownHint.isValid()) {
            edit->setToolTip(ownHint.toString());
            edit->setProperty("ownHint", QVariant());
        }
    }
    if (m_viewMode) {
        m_add->setEnabled(false);
        return;
    }
    m_add->setEnabled(fieldsFit && !m_name->text().trimmed().isEmpty() &&
                      !m_code->text().trimmed().isEmpty() && QFileInfo(m_path->text()).isFile());
}

void TFVerLanguage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    layoutStrip();
    // The rule looks at the disk, and the chosen file may have come or gone since it last ran.
    applySaveButtonRule();
    if (!m_viewMode)
        m_name->setFocus();
    if (m_loadOnShow) {
        loadFile(m_path->text());
        applySaveButtonRule();
        m_editor->setFocus();
    }
}

void TFVerLanguage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutStrip();
}

bool TFVerLanguage::loadFile(const QString &path)
{
    QString error;
    EditedTextFile file;
    if (!file.read(path, m_settings.messages(), &error)) {
        m_prompts.warning(m_settings.messages().text(MessageTable::FileUnreadable) +
                          QDir::toNativeSeparators(path) + QStringLiteral("\n") + error);
        return false;
    }
    m_file = std::move(file);
    // setText empties the undo history: undoing stops at the loaded text.
    setWholeText(m_editor, m_file.text());
    m_editor->setModified(false);
    return true;
}

void TFVerLanguage::chooseLexerFor(const QString &path)
{
    // Upper case makes the comparison ignore letter case. With any other suffix the current lexer
    // stays.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QLatin1String("INI"))
        setLexer(m_ini);
    else if (suffix == QLatin1String("XML"))
        setLexer(m_xml);
    else if (suffix == QLatin1String("HTM") || suffix == QLatin1String("HTML"))
        setLexer(m_html);
}

void TFVerLanguage::VerOpenButtonClick()
{
    FileDialogRequest request;
    request.filters = {QStringLiteral(" (*.xml *.XML)")};
    if (QFileInfo(m_path->text()).isFile()) {
        request.directory = QFileInfo(m_path->text()).absolutePath();
        request.fileName = QFileInfo(m_path->text()).fileName();
    }
    const QString chosen = m_prompts.openFileName(request);
    if (chosen.isEmpty() || !mayDropEditorChanges())
        return;
    if (!loadFile(chosen))
        return;
    chooseLexerFor(chosen);
    m_editor->setFocus();
    m_lastOpenedFile = chosen;
}

void TFVerLanguage::VerSaveButtonClick()
{
    FileDialogRequest request;
    request.filters = {QStringLiteral(" (*.xml *.XML)"), QStringLiteral(" (*.txt *.TXT)")};
    request.defaultSuffix = QStringLiteral("xml");
    if (!m_lastOpenedFile.isEmpty())
        request.directory = QFileInfo(m_lastOpenedFile).absolutePath();
    const QString chosen = m_prompts.saveFileName(request);
    if (chosen.isEmpty())
        return;
    // Whatever the filter, the file is a translation file.
    const QFileInfo info(chosen);
    const QString path = info.dir().filePath(info.completeBaseName() + QStringLiteral(".xml"));
    // The user chose another name: a file the program's name stands for is replaced only when
    // the user says so.
    if (path != chosen && QFileInfo::exists(path) &&
        !m_prompts.question(QDir::toNativeSeparators(path) + QStringLiteral(":\r") +
                            m_settings.messages().text(MessageTable::OverwriteFile)))
        return;
    QString unencodable;
    const QString error = m_file.write(path, wholeText(m_editor), &unencodable);
    if (!unencodable.isEmpty()) {
        m_prompts.warning(m_settings.messages().text(MessageTable::UnencodableCharacters) +
                          unencodable);
        return;
    }
    if (!error.isEmpty()) {
        m_prompts.warning(m_settings.messages().text(MessageTable::NotSaved) +
                          QStringLiteral("\n") + QDir::toNativeSeparators(path) +
                          QStringLiteral("\n") + error);
        return;
    }
    m_editor->setModified(false);
}

void TFVerLanguage::VerPrintButtonClick()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("VerPrintDialog"));
    if (m_prompts.execDialog(dialog) != QDialog::Accepted)
        return;
    m_printer->setDocName(m_lastOpenedFile);
    m_printer->setFullPage(false);
    m_printer->setPageMargins(QMarginsF(25, 25, 15, 25), QPageLayout::Millimeter);
    m_printer->setMagnification(0);
    m_printer->printRange(m_editor);
}

void TFVerLanguage::VerFontButtonClick()
{
    const std::optional<QFont> chosen = m_prompts.font(m_font);
    if (!chosen)
        return;
    applyEditorFont(*chosen);
    m_editor->setFocus();
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1);
}

void TFVerLanguage::VerSearchButtonClick()
{
    // show() does not wait, so the editor can be used while the window is open. Raising it brings
    // forward one that is already open but covered.
    m_findDialog->show();
    m_findDialog->raise();
}

void TFVerLanguage::VerReplaceButtonClick()
{
    m_replaceDialog->show();
    m_replaceDialog->raise();
}

void TFVerLanguage::searchAgain(bool downwards)
{
    // The find window takes over the direction as well, so its own button goes on the same way.
    // Its text and options are used even while it is hidden.
    m_findDialog->setDownwards(downwards);
    find(*m_findDialog, downwards);
    m_editor->setFocus();
}

void TFVerLanguage::find(const VerFindDialog &dialog, bool downwards)
{
    if (dialog.text().isEmpty()) {
        beep();
        return;
    }
    // A start of -1, -1 tells findFirst to begin at the caret.
    int line = -1;
    int index = -1;
    // Upwards, the search starts before the hit that is selected, not inside it.
    if (!downwards && m_editor->hasSelectedText()) {
        int toLine = 0;
        int toIndex = 0;
        // With a hit selected from index 10 to 13, the search starts at 10. Starting from the
        // caret at 13 would find the same hit again.
        m_editor->getSelection(&line, &index, &toLine, &toIndex);
    }
    // The last of the four switches before the direction is wrapping. It is off, so a search that
    // reaches the end of the text beeps instead of starting over.
    if (!m_editor->findFirst(dialog.text(), false, dialog.matchCase(), dialog.wholeWord(), false,
                             downwards, line, index))
        beep();
}

void TFVerLanguage::replace(bool all)
{
    const VerFindDialog &dialog = *m_replaceDialog;
    if (dialog.text().isEmpty()) {
        beep();
        return;
    }
    const Qt::CaseSensitivity sensitivity =
        dialog.matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int hits = 0;
    if (all) {
        // Groups all the replacements into one undo step. The group has to be closed below, so
        // nothing may return from in between.
        m_editor->beginUndoAction();
        // Starts at the top of the text without wrapping, and each further search goes on behind
        // the last replacement. The loop therefore ends even when the new text contains the old
        // one, as in replacing "a" with "aa".
        bool found = m_editor->findFirst(dialog.text(), false, dialog.matchCase(),
                                         dialog.wholeWord(), false, true, 0, 0);
        while (found) {
            m_editor->replace(dialog.replacement());
            ++hits;
            found = m_editor->findNext();
        }
        m_editor->endUndoAction();
    } else {
        // A selected hit is replaced, then the next one is selected.
        if (m_editor->selectedText().compare(dialog.text(), sensitivity) == 0) {
            // Goes by the selected text, not by a remembered hit. When nothing fitting is
            // selected, the first click only finds and the second one replaces.
            m_editor->replace(dialog.replacement());
            ++hits;
        }
        if (m_editor->findFirst(dialog.text(), false, dialog.matchCase(), dialog.wholeWord(), false,
                                true))
            ++hits;
    }
    // In single mode finding the next hit counts too, so it beeps only when nothing was replaced
    // and nothing more was found.
    if (hits == 0)
        beep();
}

void TFVerLanguage::beep()
{
    QApplication::beep();
    Q_EMIT beeped();
}

bool TFVerLanguage::mayDropEditorChanges()
{
    if (!m_editor->isModified())
        return true;
    if (!m_prompts.question(m_settings.messages().text(MessageTable::EditorChangesUnsaved)))
        return false;
    m_editor->setModified(false);
    return true;
}

// Accepting, cancelling and closing the window all end here, so this one question covers them. A
// no leaves the dialog open.
void TFVerLanguage::done(int result)
{
    if (!mayDropEditorChanges())
        return;
    // The two windows are only hidden, so their texts and options are still there when the dialog
    // is opened again.
    m_findDialog->hide();
    m_replaceDialog->hide();
    QDialog::done(result);
}
