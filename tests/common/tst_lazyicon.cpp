#include "common/LazyIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

class TestLazyIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeOnceWhenFirstDrawn();
    void standardIconDrawsAsTheStyles();
};

void TestLazyIcon::madeOnceWhenFirstDrawn()
{
    int made = 0;
    const QIcon icon = lazyIcon([&made] {
        ++made;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    });
    // Laying out a button with it makes nothing yet.
    QPushButton button;
    button.setIcon(icon);
    QVERIFY(!button.icon().isNull());
    button.adjustSize();
    QCOMPARE(made, 0);

    const QIcon copy = icon;
    const QImage drawn = copy.pixmap(16).toImage();
    QCOMPARE(drawn.pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(icon.pixmap(16).toImage(), drawn);
    QCOMPARE(button.icon().availableSizes(), QList<QSize>{QSize(16, 16)});
    QCOMPARE(made, 1);
}

void TestLazyIcon::standardIconDrawsAsTheStyles()
{
    QPushButton button;
    const QIcon lazy = lazyStandardIcon(QStyle::SP_ArrowUp, &button);
    const QIcon own = button.style()->standardIcon(QStyle::SP_ArrowUp, nullptr, &button);
    for (const int size : {16, 18, 32}) {
        QCOMPARE(lazy.pixmap(size).toImage(), own.pixmap(size).toImage());
        QCOMPARE(lazy.pixmap(size, QIcon::Disabled).toImage(),
                 own.pixmap(size, QIcon::Disabled).toImage());
    }
    QImage painted(24, 24, QImage::Format_ARGB32_Premultiplied);
    QImage expected = painted;
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
        QPainter onPainted(&painted);
        lazy.paint(&onPainted, QRect(0, 0, 24, 24));
        QPainter onExpected(&expected);
        own.paint(&onExpected, QRect(0, 0, 24, 24));
    }
    QCOMPARE(painted, expected);
}

QTEST_MAIN(TestLazyIcon)
#include "tst_lazyicon.moc"
