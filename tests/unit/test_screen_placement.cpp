/*
 * Tests keptOnScreen, which moves a window frame into a screen's available area, away from panels.
 * It keeps the frame's size and moves it no further than it has to. Each row gives a frame, a list
 * of screens and the top-left corner the moved frame must have.
 */
#include "shell/window/screen_placement.h"

#include <QTest>

namespace {

// A 1600 x 1000 screen with a 40 high panel at its bottom, and a 1280 x 1024 screen to its
// right without one.
const ScreenArea kLeft{{0, 0, 1600, 1000}, {0, 0, 1600, 960}};
// Starts at x 1600, where kLeft ends. With no panel, its available area equals its geometry.
const ScreenArea kRight{{1600, 0, 1280, 1024}, {1600, 0, 1280, 1024}};

} // namespace

// Lets QList<ScreenArea> be a data column.
Q_DECLARE_METATYPE(ScreenArea)

// Where a window of one mode goes when it changes to another: wholly on a screen, moved no
// further than that takes.
class TestScreenPlacement : public QObject {
    Q_OBJECT

private slots:
    void keptOnScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<ScreenArea>>("screens");
        QTest::addColumn<QPoint>("expected");
        const QList<ScreenArea> one{kLeft};
        const QList<ScreenArea> two{kLeft, kRight};

        QTest::newRow("inside stays") << QRect(300, 200, 420, 760) << one << QPoint(300, 200);
        QTest::newRow("touching the edges stays")
            << QRect(1180, 200, 420, 760) << one << QPoint(1180, 200);
        // The bottom, 880 + 760 = 1640, runs past the available bottom of 960, so y becomes 960 -
        // 760 = 200 and x stays the same.
        QTest::newRow("past the bottom, into the panel")
            << QRect(700, 880, 420, 760) << one << QPoint(700, 200);
        QTest::newRow("past the right") << QRect(1500, 100, 420, 760) << one << QPoint(1180, 100);
        QTest::newRow("past the left") << QRect(-60, 100, 420, 760) << one << QPoint(0, 100);
        QTest::newRow("past the top") << QRect(500, -30, 1000, 800) << one << QPoint(500, 0);
        // Both axes move: x becomes 1600 - 80 = 1520 and y becomes 960 - 80 = 880.
        QTest::newRow("past two edges") << QRect(1550, 950, 80, 80) << one << QPoint(1520, 880);
        // A frame 1200 high cannot fit in 960, so its top is set to the area's top, 0, and it
        // still runs past the bottom.
        QTest::newRow("taller than the screen starts at its top")
            << QRect(200, 300, 1000, 1200) << one << QPoint(200, 0);
        QTest::newRow("larger than the screen starts at its corner")
            << QRect(-40, 300, 1700, 1200) << one << QPoint(0, 0);

        // The screen holding the centre takes the window, wherever the rest of it lies.
        QTest::newRow("on the second screen, past its bottom")
            << QRect(2000, 600, 420, 760) << two << QPoint(2000, 264);
        // The centre x is 1350 + 210 = 1560, on the first screen, so the frame is pulled left to
        // 1600 - 420 = 1180.
        QTest::newRow("across both, centre on the first")
            << QRect(1350, 100, 420, 760) << two << QPoint(1180, 100);
        QTest::newRow("across both, centre on the second")
            << QRect(1500, 100, 420, 760) << two << QPoint(1600, 100);
        // The centre (2210, 1320) lies below both screens. The frame goes to the second screen,
        // whose bottom of 1024 gives y = 1024 - 760 = 264.
        QTest::newRow("centre below both, on the second")
            << QRect(2000, 940, 420, 760) << two << QPoint(2000, 264);
        QTest::newRow("centre below both, mostly on the first")
            << QRect(1300, 900, 420, 760) << two << QPoint(1180, 200);
        // A centre y of 980 is inside the first screen's geometry but below its available area;
        // the first screen still takes the window.
        QTest::newRow("centre in the first screen's panel")
            << QRect(100, 600, 420, 760) << two << QPoint(100, 200);
        // The frame goes to kLeft, the first screen in the list, at the corner a fitted frame gets
        // there: 1180, 200.
        QTest::newRow("off every screen goes to the primary")
            << QRect(3200, 1500, 420, 760) << two << QPoint(1180, 200);
        QTest::newRow("no screens, no move")
            << QRect(3200, 1500, 420, 760) << QList<ScreenArea>() << QPoint(3200, 1500);
    }
    void keptOnScreen() {
        QFETCH(QRect, frame);
        QFETCH(QList<ScreenArea>, screens);
        QFETCH(QPoint, expected);
        const QRect placed = ::keptOnScreen(frame, screens);
        QCOMPARE(placed.topLeft(), expected);
        // Only the frame's position may change; its size must stay the same.
        QCOMPARE(placed.size(), frame.size());
    }
};

// QTEST_APPLESS_MAIN creates no application object, since these tests work only with rectangles.
QTEST_APPLESS_MAIN(TestScreenPlacement)
#include "test_screen_placement.moc"
