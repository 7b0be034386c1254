/*
 * Checks that icons made on demand are built late, built once and look the same as icons made
 * straight away. The first test counts the calls of its own icon maker while a button is laid out
 * and then while the icon is drawn. The others compare pixels: an icon from the lazy helper or
 * from LazyIconStyle is rendered next to the one a plain style gives for the same request. The
 * style test takes its rows from the matching _data function.
 */
#include "common/LazyIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

class TestLazyIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeOnceWhenFirstDrawn();
    void standardIconDrawsAsTheStyles();
    void styleIconsDrawAsTheBaseStyles_data();
    void styleIconsDrawAsTheBaseStyles();
};

void TestLazyIcon::madeOnceWhenFirstDrawn()
{
    // The icon maker holds this counter by reference, so it is declared before the icon, the
    // button and the copy and outlives them all.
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
    // The button's icon must already count as present, or the button would be laid out without
    // room for it.
    QVERIFY(!button.icon().isNull());
    button.adjustSize();
    QCOMPARE(made, 0);

    // Copies of a QIcon share their data, so drawing the copy, the original and the button's icon
    // must together run the maker once.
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
    // The reference comes from the button's own style with the button as widget, so both icons
    // answer the same request.
    const QIcon own = button.style()->standardIcon(QStyle::SP_ArrowUp, nullptr, &button);
    for (const int size : {16, 18, 32}) {
        QCOMPARE(lazy.pixmap(size).toImage(), own.pixmap(size).toImage());
        QCOMPARE(lazy.pixmap(size, QIcon::Disabled).toImage(),
                 own.pixmap(size, QIcon::Disabled).toImage());
    }
    QImage painted(24, 24, QImage::Format_ARGB32_Premultiplied);
    // Both images start with undefined pixels, so each is filled with transparency before
    // painting; otherwise pixels the arrow leaves alone could differ.
    QImage expected = painted;
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
        // The inner block ends both painters before the images are compared.
        QPainter onPainted(&painted);
        lazy.paint(&onPainted, QRect(0, 0, 24, 24));
        QPainter onExpected(&expected);
        own.paint(&onExpected, QRect(0, 0, 24, 24));
    }
    QCOMPARE(painted, expected);
}

void TestLazyIcon::styleIconsDrawAsTheBaseStyles_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("direction"); // -1: no option
    QTest::addColumn<int>("type");
    const int horizontal = QStyle::SP_ToolBarHorizontalExtensionButton;
    const int vertical = QStyle::SP_ToolBarVerticalExtensionButton;
    QTest::newRow("no option") << horizontal << -1 << int(QStyleOption::SO_Default);
    QTest::newRow("left to right")
        << horizontal << int(Qt::LeftToRight) << int(QStyleOption::SO_Default);
    QTest::newRow("right to left")
        << horizontal << int(Qt::RightToLeft) << int(QStyleOption::SO_Default);
    QTest::newRow("vertical") << vertical << int(Qt::RightToLeft) << int(QStyleOption::SO_Default);
    // A right-to-left option marked as a button's must give the same picture as the base style
    // gives for it.
    QTest::newRow("option of a control")
        << horizontal << int(Qt::RightToLeft) << int(QStyleOption::SO_Button);
}

void TestLazyIcon::styleIconsDrawAsTheBaseStyles()
{
    QFETCH(int, which);
    QFETCH(int, direction);
    QFETCH(int, type);
    const auto pixmap = QStyle::StandardPixmap(which);
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    LazyIconStyle lazy(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOptionButton option; // a button's option; its type says what it is
    option.type = type;
    // -1 cannot stand as a direction, so it becomes left to right here; that row passes a null
    // option anyway.
    option.direction = Qt::LayoutDirection(direction < 0 ? Qt::LeftToRight : direction);
    const QStyleOption *given = direction < 0 ? nullptr : &option;
    const QIcon icon = lazy.standardIcon(pixmap, given);
    const QIcon own = base->standardIcon(pixmap, given);
    for (const int size : {16, 24})
        QCOMPARE(icon.pixmap(size).toImage(), own.pixmap(size).toImage());
    // The arrow of a right-to-left bar points the other way: the direction was kept.
    if (which == QStyle::SP_ToolBarHorizontalExtensionButton && direction == Qt::RightToLeft) {
        // No direction is set on this option, so the check relies on the constructed default being
        // left to right.
        QStyleOption leftToRight;
        QVERIFY(icon.pixmap(16).toImage() !=
                base->standardIcon(pixmap, &leftToRight).pixmap(16).toImage());
    }
}

// Starts a QApplication, which the button, the styles and the pixmaps need.
QTEST_MAIN(TestLazyIcon)
#include "tst_lazyicon.moc"
