/*
 * Shows a prepared report in its own window, where the user can page, zoom, search, print and
 * export. Page changes go through showPage, zoom changes through applyZoom, and both export
 * commands through exportAs. The page view holds the shown page and the zoom in use, while the
 * window holds the zoom mode, the search position and the last export choice. The controls are set
 * from that state with their signals blocked, so that setting one does not start its handler
 * again. While there is no document, showPage, findNext, printTo and exportAs return early.
 */
#include "reports/ReportPreview.h"

#include "common/MessageTable.h"
#include "languages/Translator.h"
#include "platform/UserPrompts.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPageView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The texts behind one export command. Only the caption is read as UTF-8; the others are read as
// Latin-1.
struct FormatInfo
{
    const char *action;
    const char *caption;
    // Goes between the brackets of the dialog's filter, parted by blanks, as in "Plik HTML (*.html
    // *.htm)".
    const char *patterns;
    // Held without a dot, since exportAs puts one before it to form the proposed file name.
    const char *suffix;
};

// Indexed by ReportExport::Format, so the rows must stand in the order of that enum: Pdf is 0,
// Html 1, Rtf 2, Jpeg 3. A new format needs an enum value, a row here and a higher bound in the
// constructor's menu loop.
constexpr FormatInfo kFormats[] = {
    {"PreviewExportPdf", "Plik PDF", "*.pdf", "pdf"},
    {"PreviewExportHtml", "Plik HTML", "*.html *.htm", "html"},
    {"PreviewExportRtf", "Plik RTF", "*.rtf", "rtf"},
    {"PreviewExportJpeg", "Obrazy JPEG", "*.jpg *.jpeg", "jpg"},
};

const FormatInfo &info(ReportExport::Format format)
{
    return kFormats[int(format)];
}

} // namespace

ReportPreview::ReportPreview(const MessageTable &messages, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_messages(messages), m_prompts(prompts)
{
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(u"Raport"_s);
    resize(900, 1000);

    // Needs no parent here, because setWidget below hands it to the scroll area, which then owns
    // it.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"PreviewScroll"_s);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Mid);
    m_viewport = m_scroll->viewport();
    // The fit modes depend on the viewport's size, which can change while the window keeps its
    // own, as when a scroll bar appears. The filter catches those resizes.
    m_viewport->installEventFilter(this);
    setCentralWidget(m_scroll);

    // The one tool bar is never hidden, so it needs no title and no menu to toggle it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    auto *bar = addToolBar(QString());
    bar->setObjectName(u"PreviewToolBar"_s);
    bar->setMovable(false);

    QAction *print = addCommand("PreviewPrint", u"Drukuj"_s, QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportPreview::print);
    QAction *setup = addCommand("PreviewPageSetup", u"Ustawienia strony"_s, {});
    connect(setup, &QAction::triggered, this, &ReportPreview::pageSetup);
    bar->addAction(print);
    bar->addAction(setup);

    auto *exportMenu = new QMenu(this);
    exportMenu->setObjectName(u"PreviewExportMenu"_s);
    // The index serves both as the Format value and as the position in m_formatActions, where
    // exportAs looks up the caption, so the list must be filled in enum order.
    for (int i = 0; i < 4; ++i) {
        QAction *item = addCommand(kFormats[i].action, QString::fromUtf8(kFormats[i].caption), {});
        m_formatActions.append(item);
        connect(item, &QAction::triggered, this, [this, i] { exportAs(ReportExport::Format(i)); });
        exportMenu->addAction(item);
    }
    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(u"PreviewExport"_s);
    exportButton->setText(u"Eksport"_s);
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    // Stays disabled until exportAs has got as far as writing a report once.
    m_quickExport = addCommand("PreviewQuickExport", u"Szybki eksport"_s, {});
    m_quickExport->setEnabled(false);
    connect(m_quickExport, &QAction::triggered, this, &ReportPreview::quickExport);
    bar->addAction(m_quickExport);
    bar->addSeparator();

    QAction *fitWidth = addCommand("PreviewFitWidth", u"Szerokość strony"_s, {});
    connect(fitWidth, &QAction::triggered, this, [this] { setZoomMode(ZoomMode::FitWidth); });
    QAction *fitPage = addCommand("PreviewFitPage", u"Cała strona"_s, {});
    connect(fitPage, &QAction::triggered, this, [this] { setZoomMode(ZoomMode::FitPage); });
    bar->addAction(fitWidth);
    bar->addAction(fitPage);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(u"PreviewZoom"_s);
    m_zoomBox->setAccessibleName(u"Powiększenie"_s);
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (const int percent : {25, 50, 75, 100, 150, 200, 400})
        m_zoomBox->addItem(QString::number(percent) + u'%');
    connect(m_zoomBox, &QComboBox::textActivated, this, [this] { zoomEntered(); });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();

    m_first = addCommand("PreviewFirst", u"Pierwsza strona"_s, Qt::CTRL | Qt::Key_Home);
    m_prior = addCommand("PreviewPrior", u"Poprzednia strona"_s, Qt::Key_PageUp);
    m_next = addCommand("PreviewNext", u"Następna strona"_s, Qt::Key_PageDown);
    m_last = addCommand("PreviewLast", u"Ostatnia strona"_s, Qt::CTRL | Qt::Key_End);
    connect(m_first, &QAction::triggered, this, [this] { showPage(0); });
    // May ask for index -1 on the first page; showPage brings any index back into range.
    connect(m_prior, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(m_next, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(m_last, &QAction::triggered, this,
            [this] { showPage(m_document ? m_document->pageCount() - 1 : 0); });
    m_first->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    m_prior->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_next->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_last->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    bar->addAction(m_first);
    bar->addAction(m_prior);
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(u"PreviewPageNumber"_s);
    m_pageNumber->setAccessibleName(u"Numer strony"_s);
    // Holds the signal back until a typed number is complete. Otherwise typing 12 would turn to
    // page 1 on the way.
    m_pageNumber->setKeyboardTracking(false);
    // The box counts from 1 and showPage from 0, so 3 in the box is index 2.
    connect(m_pageNumber, &QSpinBox::valueChanged, this,
            [this](int number) { showPage(number - 1); });
    bar->addWidget(m_pageNumber);
    bar->addAction(m_next);
    bar->addAction(m_last);
    bar->addSeparator();

    m_findText = new QLineEdit(bar);
    m_findText->setObjectName(u"PreviewFindText"_s);
    m_findText->setAccessibleName(u"Szukany tekst"_s);
    m_findText->setPlaceholderText(u"Szukaj"_s);
    m_findText->setClearButtonEnabled(true);
    m_findText->setMaximumWidth(200);
    connect(m_findText, &QLineEdit::returnPressed, this, &ReportPreview::findFromEdit);
    bar->addWidget(m_findText);
    QAction *find = addCommand("PreviewFind", u"Znajdź"_s, QKeySequence::Find);
    // Only moves to the search field and selects the old text, so that typing replaces it. The
    // search itself starts with Return or the find-next command.
    connect(find, &QAction::triggered, this, [this] {
        m_findText->setFocus();
        m_findText->selectAll();
    });
    QAction *findNext = addCommand("PreviewFindNext", u"Znajdź następny"_s, QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, &ReportPreview::findFromEdit);
    bar->addAction(findNext);
    addAction(find);
    bar->addSeparator();
    QAction *close = addCommand("PreviewClose", u"Zamknij"_s, Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    bar->addAction(close);

    statusBar()->setObjectName(u"PreviewStatus"_s);
    // Needs the page actions and the number box to exist. With no document yet, it disables the
    // four page commands and shows 0 / 0.
    updateNavigation();
    Translator::translateNewWindow(this);
}

// Defined here, where QPrinter is a complete type; the header only declares it, and m_printer's
// deleter needs the full definition.
ReportPreview::~ReportPreview() = default;

// Makes an action owned by the window and adds it to the window itself, so that its shortcut works
// even when no tool bar or menu shows it, as with the find command.
QAction *ReportPreview::addCommand(const char *name, const QString &text,
                                   const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1StringView(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    return action;
}

// Drops the last match, whose page and item numbers belong to the old document. The searched text
// is kept, so looking for it again starts at the top of the shown page. The view must have the new
// document before the zoom and the page controls are worked out.
void ReportPreview::setDocument(std::shared_ptr<const ReportDocument> document)
{
    m_document = std::move(document);
    m_foundPage = -1;
    m_foundItem = -1;
    m_view->setDocument(m_document);
    applyZoom();
    updateNavigation();
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

// Limits the index to the pages there are: with 5 pages, 9 becomes 4 and -1 becomes 0. A real
// change of page scrolls back to the top, while asking for the shown page leaves the scroll
// position alone. The controls are refreshed in both cases.
void ReportPreview::showPage(int index)
{
    if (!m_document || m_document->pageCount() == 0)
        return;
    index = qBound(0, index, m_document->pageCount() - 1);
    if (index != m_view->page()) {
        m_view->setPage(index);
        m_scroll->verticalScrollBar()->setValue(0);
    }
    updateNavigation();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

// Keeps the percentage between 10 and 800, so 5 gives 10 and 1000 gives 800. It also leaves the
// fit modes, so later resizes no longer change the zoom.
void ReportPreview::setZoomPercent(double percent)
{
    m_percent = qBound(10.0, percent, 800.0);
    m_zoomMode = ZoomMode::Percent;
    applyZoom();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom();
}

// Works out the zoom from the mode and shows it in the zoom box. In a fit mode the box shows the
// computed value, but m_percent keeps the last percentage set. Without a document, m_percent is
// used in every mode.
void ReportPreview::applyZoom()
{
    double zoom = m_percent / 100;
    if (m_document && m_zoomMode != ZoomMode::Percent) {
        // The desk takes 12 pixels on each side. A viewport 824 wide leaves 800, so a page 1000
        // pixels wide at full size gets zoom 0.8. FitPage does the same for the height and takes
        // the smaller value.
        const QSize room = m_scroll->viewport()->size() -
                           QSize(2 * ReportPageView::kDesk, 2 * ReportPageView::kDesk);
        const double unit = m_view->logicalDpiY() / ReportTemplate::UnitsPerInch;
        const QSizeF page = m_document->pageSize() * unit;
        const double byWidth = room.width() / page.width();
        zoom = m_zoomMode == ZoomMode::FitWidth ? byWidth
                                                : qMin(byWidth, room.height() / page.height());
        // A very small viewport can leave no room or a negative size; this floor keeps the zoom
        // positive.
        zoom = qMax(0.05, zoom);
    }
    m_view->setZoom(zoom);
    const QSignalBlocker blocker(m_zoomBox);
    m_zoomBox->setEditText(QString::number(qRound(zoom * 100)) + u'%');
}

// Accepts a number with or without a percent sign: "150 %" loses the sign, then the blank, and
// gives 150. For text that is no number above zero, applyZoom puts the zoom in use back into the
// box.
void ReportPreview::zoomEntered()
{
    QString text = m_zoomBox->currentText().trimmed();
    if (text.endsWith(u'%'))
        text.chop(1);
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (ok && percent > 0)
        setZoomPercent(percent);
    else
        applyZoom();
}

// Brings the page controls in line with the view: index 2 of 5 pages reads 3 / 5, with all four
// page commands enabled.
void ReportPreview::updateNavigation()
{
    const int count = m_document ? m_document->pageCount() : 0;
    const int page = currentPage();
    {
        // Both setRange and setValue can change the number and would otherwise call showPage from
        // within this update.
        const QSignalBlocker blocker(m_pageNumber);
        m_pageNumber->setRange(count > 0 ? 1 : 0, count);
        m_pageNumber->setValue(count > 0 ? page + 1 : 0);
    }
    m_pageNumber->setSuffix(u" / "_s + QString::number(count));
    m_first->setEnabled(page > 0);
    m_prior->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_zoomMode != ZoomMode::Percent)
        applyZoom();
}

// Only watches: the event is passed on to the base class, so the viewport still handles its own
// resize.
bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent)
        applyZoom();
    return QMainWindow::eventFilter(watched, event);
}

void ReportPreview::findFromEdit()
{
    const QString text = m_findText->text();
    if (text.isEmpty())
        return;
    if (!findNext(text))
        statusBar()->showMessage(m_messages.text(MessageTable::ReportTextNotFound) + u' ' + text);
    else
        statusBar()->clearMessage();
}

// Goes on after the last match as long as the text stays the same apart from case, even if the
// user has turned pages since. The position moves only on a match or a new text, and a failed
// search clears the highlight.
bool ReportPreview::findNext(const QString &text)
{
    if (!m_document || text.isEmpty() || m_document->pageCount() == 0)
        return false;
    if (text.compare(m_foundText, Qt::CaseInsensitive) != 0) {
        // A new text is looked for from the top of the shown page.
        m_foundText = text;
        m_foundPage = currentPage();
        // The search starts at the item after this one, so -1 means item 0.
        m_foundItem = -1;
    } else if (m_foundPage < 0) {
        m_foundPage = currentPage();
    }
    const int pages = m_document->pageCount();
    int page = m_foundPage;
    int item = m_foundItem + 1;
    // Runs one round more than there are pages, so the starting page is seen twice: first after
    // the last match, then from its top. With 3 pages and a match on index 1, the order is 1, 2,
    // 0, 1, and a sole match is found again.
    for (int visited = 0; visited <= pages; ++visited) {
        const auto &items = m_document->page(page).items;
        for (; item < items.size(); ++item) {
            const ReportDocument::Item &candidate = items[item];
            if (candidate.kind == ReportDocument::Item::Kind::Text &&
                candidate.text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                // Must come before the highlight, which is in units of the shown page, and before
                // ensureVisible, since a change of page scrolls to the top.
                showPage(page);
                m_view->setHighlight(candidate.rect);
                const QRect shown = m_view->toWidget(candidate.rect);
                m_scroll->ensureVisible(shown.center().x(), shown.center().y(), 50,
                                        shown.height() * 2);
                return true;
            }
        }
        page = (page + 1) % pages;
        item = 0;
    }
    m_view->setHighlight(QRectF());
    return false;
}

// Created on first use and then kept, so choices made in the page setup or print dialog still hold
// for the next print. The template's page size is set only at creation and does not overwrite
// them.
QPrinter &ReportPreview::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_document)
            m_printer->setPageSize(
                QPageSize(m_document->reportTemplate().pageSize, QPageSize::Millimeter));
    }
    return *m_printer;
}

void ReportPreview::print()
{
    if (!m_document)
        return;
    QPrinter &target = printer();
    QPrintDialog dialog(&target, this);
    dialog.setObjectName(u"PrintDialog"_s);
    dialog.setMinMax(1, m_document->pageCount());
    if (m_prompts.execDialog(dialog) != QDialog::Accepted)
        return;
    if (!printTo(target))
        m_prompts.warning(target.printerName() + u": \r"_s +
                          m_messages.text(MessageTable::ReportNotPrinted));
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&printer(), this);
    dialog.setObjectName(u"PageSetupDialog"_s);
    m_prompts.execDialog(dialog);
}

// Paints the pages straight onto the printer, scaled from report units to its resolution.
bool ReportPreview::printTo(QPrinter &target)
{
    if (!m_document)
        return false;
    // Puts the origin at the corner of the paper instead of the printable area, to match the
    // paperRect measured below.
    target.setFullPage(true);
    target.setDocName(m_document->title());
    const int count = m_document->pageCount();
    int from = 1;
    int to = count;
    // Page numbers count from 1 here. With 10 pages, a range of 3 to 20 prints 3 to 10, and a
    // missing end means the last page.
    if (target.printRange() == QPrinter::PageRange && target.fromPage() > 0) {
        from = qMax(1, target.fromPage());
        to = qMin(count, target.toPage() > 0 ? target.toPage() : count);
    }
    QPainter painter;
    if (!painter.begin(&target))
        return false;
    const QRectF paper = target.paperRect(QPrinter::DevicePixel);
    const double unit = target.logicalDpiY() / ReportTemplate::UnitsPerInch;
    const QSizeF page = m_document->pageSize() * unit;
    // Shrinks a page too large for the paper but never enlarges one: a page 1000 wide on paper 800
    // wide gets 0.8 if its height needs no smaller factor.
    const double fit =
        qMin(1.0, qMin(paper.width() / page.width(), paper.height() / page.height()));
    for (int i = from; i <= to; ++i) {
        // Starting the painter has already opened the first sheet, so a new one is needed only
        // from the second page on.
        if (i > from)
            target.newPage();
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(unit * fit, unit * fit);
        m_document->paintPage(painter, i - 1);
        painter.restore();
    }
    return painter.end();
}

// Asks for the name, then about overwriting, and writes only after both. Cancelling the dialog
// changes nothing; refusing to overwrite still keeps the chosen folder for the next export.
void ReportPreview::exportAs(ReportExport::Format format)
{
    if (!m_document)
        return;
    const FormatInfo &format_ = info(format);
    // The dialog speaks the interface's language through the command's own caption.
    const QString caption = m_formatActions.at(int(format))->text().remove(u'&');
    FileDialogRequest request;
    request.title = caption;
    request.directory = m_lastFolder;
    // Drops a folder and the last extension from the title, so "Lista.dbf" is proposed as
    // "Lista.pdf". An empty result becomes "Raport".
    const QString base = QFileInfo(m_document->title()).completeBaseName();
    request.fileName =
        (base.isEmpty() ? u"Raport"_s : base) + u'.' + QLatin1StringView(format_.suffix);
    request.filters = {caption + u" ("_s + QLatin1StringView(format_.patterns) + u')'};
    request.defaultSuffix = QLatin1StringView(format_.suffix);
    const QString path = m_prompts.saveFileName(request);
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    // JPEG pages go to numbered files, so the check must look at those names: three pages saved as
    // r.jpg are r_1.jpg, r_2.jpg and r_3.jpg.
    const QStringList targets = format == ReportExport::Format::Jpeg
                                    ? ReportExport::jpegPaths(path, m_document->pageCount())
                                    : QStringList{path};
    // Asks once, naming the first file that exists; a yes covers the whole set.
    for (const QString &target : targets) {
        if (QFileInfo::exists(target)) {
            if (!m_prompts.question(QDir::toNativeSeparators(target) + u": \r"_s +
                                    m_messages.text(MessageTable::FileExists)))
                return;
            break;
        }
    }
    const ReportExport::Result result = ReportExport::write(format, *m_document, path);
    // Remembered even when writing failed, so the quick export can try the same format again.
    m_lastFormat = format;
    m_quickExport->setEnabled(true);
    if (!result.ok)
        m_prompts.warning(QDir::toNativeSeparators(result.path) + u": \r"_s +
                          m_messages.text(MessageTable::NotSaved) + u'\r' + result.reason);
}

// The command is disabled until a format has been used, so the PDF default serves direct calls
// made before that.
void ReportPreview::quickExport()
{
    exportAs(m_lastFormat.value_or(ReportExport::Format::Pdf));
}
