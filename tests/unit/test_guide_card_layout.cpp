/*
 * Checks resolveCardLayout, which takes the window size, an optional highlight rectangle and a
 * requested side, and returns the card's width, left and top. The expected numbers fit these
 * rules: a card 265 tall, a width of the window minus 32 held between 280 and 360, and a gap of 14
 * from the highlight. The card is centred under the highlight's middle, then clamped to the
 * margins.
 */
#include "components/guide/guide_card_layout.h"

#include <QTest>

using guide_layout::GuideCardLayout;
using Position = InteractiveGuideTooltipPosition;

// The position enum and the optional rectangle are registered as metatypes so that
// QTest::addColumn can hold them.
Q_DECLARE_METATYPE(Position)
Q_DECLARE_METATYPE(std::optional<QRectF>)

// Where the guide's card goes: beside the highlight on the side asked for when it fits, never
// past the window's 16 margin, centred without a highlight.
class TestGuideCardLayout : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<std::optional<QRectF>>("highlight");
        QTest::addColumn<Position>("position");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("top");
        const std::optional<QRectF> none;
        const auto r = [](qreal x, qreal y, qreal w, qreal h) {
            return std::optional<QRectF>(QRectF(x, y, w, h));
        };

        // Centred: (1000 - 360) / 2 = 320 across, and (800 - 265) / 2 = 267.5 down.
        QTest::newRow("no target: centred")
            << QSizeF(1000, 800) << none << Position::automatic << 360.0 << 320.0 << 267.5;
        QTest::newRow("300 wide: 280 at the left margin")
            << QSizeF(300, 800) << none << Position::automatic << 280.0 << 16.0 << 267.5;
        QTest::newRow("narrow window with a target: still 280 at 16")
            << QSizeF(300, 800) << r(100, 100, 100, 40) << Position::bottom << 280.0 << 16.0
            << 154.0;
        QTest::newRow("width between the bounds")
            << QSizeF(340, 800) << none << Position::automatic << 308.0 << 16.0 << 267.5;
        // Placed below, the card would end at 740 + 14 + 265 = 1019, past 784, so it goes above at
        // 700 - 14 - 265 = 421.
        QTest::newRow("near the bottom, auto: above")
            << QSizeF(1000, 800) << r(400, 700, 200, 40) << Position::automatic << 360.0 << 320.0
            << 421.0;
        QTest::newRow("equal room, auto: below") << QSizeF(1000, 800) << r(400, 380, 200, 40)
                                                 << Position::automatic << 360.0 << 320.0 << 434.0;
        // Neither side fits, so the top is the height less the card and the margin, 300 - 265 - 16
        // = 19, but never less than 16.
        QTest::newRow("too short for above: height minus 281")
            << QSizeF(1000, 300) << r(400, 200, 200, 40) << Position::automatic << 360.0 << 320.0
            << 19.0;
        QTest::newRow("shorter than the card: 16") << QSizeF(1000, 200) << r(400, 120, 200, 40)
                                                   << Position::automatic << 360.0 << 320.0 << 16.0;
        QTest::newRow("bottom without room below: above")
            << QSizeF(1000, 800) << r(500, 720, 100, 40) << Position::bottom << 360.0 << 370.0
            << 441.0;
        QTest::newRow("top without room above: below")
            << QSizeF(1000, 800) << r(500, 20, 100, 40) << Position::top << 360.0 << 370.0 << 74.0;
        // Centred on x = 30, the left would be -150, so it is clamped to 16. At the right edge,
        // the left becomes 1000 - 16 - 360 = 624.
        QTest::newRow("target at the left edge")
            << QSizeF(1000, 800) << r(0, 100, 60, 40) << Position::bottom << 360.0 << 16.0 << 154.0;
        QTest::newRow("target at the right edge") << QSizeF(1000, 800) << r(960, 100, 40, 40)
                                                  << Position::bottom << 360.0 << 624.0 << 154.0;
    }
    void placement() {
        QFETCH(QSizeF, window);
        QFETCH(std::optional<QRectF>, highlight);
        QFETCH(Position, position);
        QFETCH(qreal, width);
        QFETCH(qreal, left);
        QFETCH(qreal, top);
        const GuideCardLayout card = guide_layout::resolveCardLayout(window, highlight, position);
        QCOMPARE(card.width, width);
        QCOMPARE(card.left, left);
        QCOMPARE(card.top, top);
    }
};

QTEST_APPLESS_MAIN(TestGuideCardLayout)
#include "test_guide_card_layout.moc"
