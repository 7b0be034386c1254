#pragma once

#include <memory>

class QWidget;
class ReportDocument;

// What the report window asks of the preview. The preview lives in the program's window module,
// which the program opens when first needed, so it is reached only by these virtual calls.
class ReportViewer
{
public:
    virtual QWidget &previewWindow() = 0;
    // Shows another prepared report from its first page; the earlier one is dropped.
    virtual void setDocument(std::shared_ptr<const ReportDocument> document) = 0;

protected:
    ReportViewer() = default;
    ~ReportViewer() = default;
    ReportViewer(const ReportViewer &) = default;
    ReportViewer &operator=(const ReportViewer &) = default;
};
