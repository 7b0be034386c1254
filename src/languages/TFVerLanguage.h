#pragma once

#include "common/Settings.h"
#include "languages/EditedTextFile.h"
#include "languages/LanguageEditor.h"

#include <QDialog>
#include <memory>

class FileNameEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QsciLexer;
class QsciPrinter;
class QsciScintilla;
class VerFindDialog;
class UserPrompts;

// The language dialog: the four fields of a language record over an editor in which a
// translation file (or an INI or HTML file) is read, edited, searched, saved and printed.
// Add mode takes a new record; view mode shows one, locked, with its file loaded.
class TFVerLanguage final : public QDialog, public LanguageEditor
{
    Q_OBJECT

public:
    TFVerLanguage(UserPrompts &prompts, Settings &settings, QWidget *parent);
    ~TFVerLanguage() override;
    TFVerLanguage(const TFVerLanguage &) = delete;
    TFVerLanguage &operator=(const TFVerLanguage &) = delete;

    QDialog &dialog() override { return *this; }
    void prepareAdd() override;
    void prepareView(const LanguageFields &fields, const QString &path) override;
    void placeOver(const QRect &area) override;
    LanguageFields typedFields() const override;
    QString translationPath() const;
    bool viewMode() const { return m_viewMode; }
    QString lastOpenedFile() const { return m_lastOpenedFile; }

    bool mayDropEditorChanges() override;

    QsciScintilla *editor() const { return m_editor; }
    QsciLexer *currentLexer() const;
    QsciPrinter &printer() { return *m_printer; }
    VerFindDialog *findDialog() const { return m_findDialog; }
    VerFindDialog *replaceDialog() const { return m_replaceDialog; }
    const EditedTextFile &editedFile() const { return m_file; }

    // Tool-bar commands.
    void VerOpenButtonClick();
    void VerSaveButtonClick();
    void VerPrintButtonClick();
    void VerFontButtonClick();
    void VerSearchButtonClick();
    void VerReplaceButtonClick();
    void searchAgain(bool downwards);

    void done(int result) override;

Q_SIGNALS:
    // A find or replace found nothing or had no text; the system beep sounded.
    void beeped();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildStrip();
    void buildToolBar(QWidget *parent);
    void buildEditor(QWidget *parent);
    void layoutStrip();
    void applySaveButtonRule();
    bool loadFile(const QString &path);
    void chooseLexerFor(const QString &path);
    void setLexer(QsciLexer *lexer);
    void applyEditorFont(const QFont &font);
    void find(const VerFindDialog &dialog, bool downwards);
    void replace(bool all);
    void beep();

    UserPrompts &m_prompts;
    Settings &m_settings;
    bool m_viewMode = false;
    bool m_loadOnShow = false;
    QString m_lastOpenedFile;
    EditedTextFile m_file;

    QWidget *m_strip = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QLabel *m_fileLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_empty = nullptr;
    FileNameEdit *m_path = nullptr;
    QToolButton *m_add = nullptr;
    QSplitter *m_splitter = nullptr;
    QsciScintilla *m_editor = nullptr;
    QsciLexer *m_xml = nullptr;
    QsciLexer *m_ini = nullptr;
    QsciLexer *m_html = nullptr;
    QMenu *m_editMenu = nullptr;
    VerFindDialog *m_findDialog = nullptr;
    VerFindDialog *m_replaceDialog = nullptr;
    std::unique_ptr<QsciPrinter> m_printer;
    QFont m_font;
};
