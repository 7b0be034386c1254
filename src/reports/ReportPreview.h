#pragma once

#include "reports/ReportExport.h"
#include "reports/ReportViewer.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class MessageTable;
class QAction;
class QComboBox;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class ReportDocument;
class ReportPageView;
class UserPrompts;

// The preview of a prepared report: page view with zoom, page navigation, find, printing, page
// setup and the exports.
class ReportPreview final : public QMainWindow, public ReportViewer
{
    Q_OBJECT

public:
    enum class ZoomMode
    {
        FitWidth,
        FitPage,
        Percent
    };

    // The messages of the active language; both outlive the preview.
    ReportPreview(const MessageTable &messages, UserPrompts &prompts, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QWidget &previewWindow() override { return *this; }
    void setDocument(std::shared_ptr<const ReportDocument> document) override;
    const ReportDocument *document() const { return m_document.get(); }

    int currentPage() const;
    void showPage(int index);
    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoom() const;
    void setZoomPercent(double percent);
    void setZoomMode(ZoomMode mode);

    // Finds the next line holding the text, without regard to case, from after the last one
    // found, going on from the first page after the last. False when no line holds it.
    bool findNext(const QString &text);

    // Asks for a file name and writes the report in that format; the quick export takes the
    // format used last.
    void exportAs(ReportExport::Format format);
    void quickExport();

    // Prints the pages the printer's range names (all when it names none), each fitted to the
    // paper. False when the printer could not be started.
    bool printTo(QPrinter &printer);
    QPrinter &printer();

    ReportPageView *pageView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(const char *name, const QString &text, const QKeySequence &shortcut);
    void print();
    void pageSetup();
    void applyZoom();
    void zoomEntered();
    void updateNavigation();
    void findFromEdit();

    const MessageTable &m_messages;
    UserPrompts &m_prompts;
    std::shared_ptr<const ReportDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    ReportPageView *m_view;
    QScrollArea *m_scroll;
    // Kept from the installation of the event filter, which may run while the area is destroyed.
    QWidget *m_viewport;
    QComboBox *m_zoomBox;
    QSpinBox *m_pageNumber;
    QLineEdit *m_findText;
    QAction *m_first;
    QAction *m_prior;
    QAction *m_next;
    QAction *m_last;
    QAction *m_quickExport;
    QList<QAction *> m_formatActions;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    double m_percent = 100;
    std::optional<ReportExport::Format> m_lastFormat;
    QString m_lastFolder;
    // The last line found: page and item.
    int m_foundPage = -1;
    int m_foundItem = -1;
    QString m_foundText;
};
