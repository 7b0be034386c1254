#pragma once

#include <QDialog>

// "Info": product name, the version the build stamps, the author and contact links.
class TAboutBox final : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent);
    TAboutBox(const TAboutBox &) = delete;
    TAboutBox &operator=(const TAboutBox &) = delete;

    static QString webPage();
    static QString contactAddress();
};
