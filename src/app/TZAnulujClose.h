#pragma once

#include <QDialog>

// Asked when the main window closes with unsaved changes.
class TZAnulujClose final : public QDialog
{
    Q_OBJECT

public:
    // Result codes of exec(); closing the dialog any other way means Cancel.
    enum Choice
    {
        Cancel = QDialog::Rejected,
        SaveAndQuit = 10,
        Quit = 11
    };

    explicit TZAnulujClose(QWidget *parent);
    TZAnulujClose(const TZAnulujClose &) = delete;
    TZAnulujClose &operator=(const TZAnulujClose &) = delete;
};
