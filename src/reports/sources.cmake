# Reports: templates and row rules go to zantix_core, layout, painting, exports and windows to
# zantix_gui.
list(APPEND ZANTIX_CORE_SOURCES
    src/reports/ReportTemplate.h
    src/reports/ReportTemplate.cpp
    src/reports/ReportRows.h
    src/reports/ReportRows.cpp
)
list(APPEND ZANTIX_GUI_SOURCES
    src/reports/ReportDocument.h
    src/reports/ReportDocument.cpp
    src/reports/ReportDialogPage.h
    src/reports/ReportDialogPage.cpp
    src/reports/ReportViewer.h
    src/reports/TFRaporty.h
    src/reports/TFRaporty.cpp
    src/reports/ReportTemplateEditor.h
    src/reports/ReportTemplateEditor.cpp
    src/reports/ReportController.h
    src/reports/ReportController.cpp
)
# The preview and what only it uses, in the window module (see CMakeLists.txt).
list(APPEND ZANTIX_WINDOWS_SOURCES
    src/reports/ReportExport.h
    src/reports/ReportExport.cpp
    src/reports/ReportPageView.h
    src/reports/ReportPageView.cpp
    src/reports/ReportPreview.h
    src/reports/ReportPreview.cpp
)
