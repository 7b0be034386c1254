#pragma once

#include <QLabel>

// A label for a long path: it takes the room it is given rather than asking for the whole text,
// and shows the text cut in the middle, so both the drive and the file name stay in sight. The
// whole text stays its text(), read out to a screen reader and shown as its tool tip.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as drawn in the room the label has now.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
