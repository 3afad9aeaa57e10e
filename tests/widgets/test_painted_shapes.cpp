// The shadow tints and the gradient outline compute their pixels themselves, for speed: they
// must come out as the painter would have drawn them.
#include "components/box_shadow.h"
#include "components/gradient_outline.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {

// Makes a transparent premultiplied ARGB image whose pixel size is the logical size times the
// ratio. The ratio is stored on the image so painters work in logical coordinates; {340, 100} at
// ratio 1.5 gives 510 by 150 pixels.
QImage blank(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
    // Images of different sizes return 256, one more than any channel can differ, so every
    // tolerance check that follows fails for them.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Pixels are read as stored, so the channels are compared in premultiplied form rather
        // than as unpremultiplied colours.
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max(
                {largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                 std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

// Stops at the first pixel with nonzero alpha. The tests use it so that a comparison cannot pass
// only because both images came out empty.
bool anyPixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb p) { return qAlpha(p) > 0; }))
            return true;
    }
    return false;
}

} // namespace

class TestPaintedShapes : public QObject {
    Q_OBJECT

private slots:
    // The rows cover full, partial and very low alpha, where rounding of premultiplied channels
    // differs most between the two ways of drawing.
    void shadowTintMatchesMaskingByThePainter_data() {
        QTest::addColumn<QColor>("color");
        QTest::newRow("opaque") << QColor(0x6A, 0x00, 0xFF);
        QTest::newRow("translucent") << QColor(0xDA, 0x4C, 0xFF, 140);
        QTest::newRow("faint") << QColor(0x20, 0x90, 0x40, 9);
    }
    // The same painter object draws every shadow here, so state it keeps between calls is
    // exercised. The tinted result must equal a colour fill kept only where the black shadow has
    // alpha, within one step per channel.
    void shadowTintMatchesMaskingByThePainter() {
        QFETCH(QColor, color);
        const QRectF box(30, 30, 200, 60);
        BoxShadowPainter shadows;
        // Drawn in opaque black, the shadow is its own mask.
        QImage mask = blank({260, 140}, 1);
        {
            QPainter p(&mask);
            // Box, corner radius, offset and the remaining shadow values match the tinted drawing
            // exactly; only the colour differs, so this alpha is the coverage the tint must
            // follow.
            shadows.paint(p, box, 15, {QColor(Qt::black), QPointF(0, -15), 25, 2});
        }
        QImage expected = blank({260, 140}, 1);
        {
            QPainter p(&expected);
            p.fillRect(expected.rect(), color);
            // DestinationIn scales the colour fill by the mask's alpha, which gives the reference
            // the painter's own tint must reproduce.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        // Several colours in turn, so that reused pixels are overwritten, not added to.
        for (const QColor& before : {QColor(Qt::white), QColor(0x10, 0x20, 0x30, 200)}) {
            QImage scratch = blank({260, 140}, 1);
            QPainter p(&scratch);
            shadows.paint(p, box, 15, {before, QPointF(0, -15), 25, 2});
        }
        // Five more paints with red at 0, 40, 80, 120 and 160, each on a throwaway image, before
        // the one that is checked.
        for (int round = 0; round < 5; ++round) {
            QImage scratch = blank({260, 140}, 1);
            QPainter p(&scratch);
            shadows.paint(p, box, 15, {QColor(round * 40, 0, 0), QPointF(0, -15), 25, 2});
        }
        QImage tinted = blank({260, 140}, 1);
        {
            QPainter p(&tinted);
            shadows.paint(p, box, 15, {color, QPointF(0, -15), 25, 2});
        }
        // An empty tinted image would also be close to an empty reference, so some coverage is
        // required first.
        QVERIFY(anyPixel(tinted));
        QVERIFY2(largestDifference(tinted, expected) <= 1,
                 qPrintable(QString::number(largestDifference(tinted, expected))));
    }

    // Only a box large enough for its corners is blurred and then widened: the shadow must be
    // what blurring the whole box gives.
    void shadowIsTheWholeBoxBlurred_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("blur");
        QTest::addColumn<int>("ratio");
        QTest::newRow("card") << QSize(470, 403) << 25 << 15 << 1;
        QTest::newRow("wide") << QSize(900, 60) << 15 << 25 << 1;
        QTest::newRow("tall") << QSize(60, 500) << 10 << 8 << 1;
        QTest::newRow("square corners") << QSize(300, 200) << 0 << 3 << 1;
        QTest::newRow("smaller than its corners") << QSize(40, 30) << 5 << 20 << 1;
        // Each pixel of the blurred box becomes four, with no seam where its parts meet.
        QTest::newRow("card at twice the pixels") << QSize(470, 403) << 25 << 15 << 2;
    }
    void shadowIsTheWholeBoxBlurred() {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(int, blur);
        QFETCH(int, ratio);
        // With no offset, only the blur moves pixels away from the box, and reach() gives the
        // margins the blurred edge needs on each side.
        const BoxShadow shadow{QColor(Qt::black), QPointF(), qreal(blur), 0};
        const QMargins reach = shadow.reach();
        // The canvas is the box grown by the reach, with the box placed at the reach's top-left,
        // so the whole shadow lands inside the image.
        QImage drawn = blank(size.grownBy(reach), ratio);
        {
            QPainter p(&drawn);
            BoxShadowPainter().paint(p, QRectF(QPointF(reach.left(), reach.top()), size), radius,
                                     shadow);
        }
        // The reference is the coverage of blurring the entire box at logical size. It is read one
        // byte per pixel below, as alpha.
        const QImage whole = blurredBoxCoverage(size.width(), size.height(), radius, blur);
        QCOMPARE(whole.size() * ratio, drawn.size());
        int largest = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            // At ratio 2, each reference pixel covers a 2 by 2 block: drawn pixel (5, 7) is
            // compared with reference pixel (2, 3).
            const uchar* expected = whole.constScanLine(y / ratio);
            for (int x = 0; x < drawn.width(); ++x)
                largest = std::max(largest, std::abs(qAlpha(line[x]) - int(expected[x / ratio])));
        }
        // Alpha must match exactly, with no tolerance, for every row including the two-ratio card.
        QCOMPARE(largest, 0);
    }

    void outlineMatchesAStrokeWithAGradientPen_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("whole pixels") << 1.0 << QRectF(20, 10, 300, 80);
        QTest::newRow("high density") << 2.0 << QRectF(20, 10, 300, 80);
        QTest::newRow("fractional density") << 1.5 << QRectF(20, 10, 300, 80);
        QTest::newRow("between pixels") << 1.0 << QRectF(20.5, 10.25, 299.5, 80);
    }
    void outlineMatchesAStrokeWithAGradientPen() {
        QFETCH(qreal, ratio);
        QFETCH(QRectF, box);
        GradientOutline outline;
        QImage drawn;
        // The second pair of colours recolours the covered pixels; the first must leave nothing.
        for (const auto& [from, to] :
             {std::pair{QColor(Qt::white), QColor(Qt::green)},
              std::pair{QColor(0x6A, 0x00, 0xFF), QColor(0x1E, 0x1E, 0x1E)}}) {
            // Each pass paints into a fresh image with the same GradientOutline object, so only
            // the second pass's image is compared. The first pass only leaves behind whatever the
            // object keeps.
            drawn = blank({340, 100}, ratio);
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            outline.paint(p, box, 15, box.topRight(), from, box.bottomLeft(), to);
        }
        QImage expected = blank({340, 100}, ratio);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            // The reference is Qt's own stroke: a one-unit pen with the same gradient along a
            // rounded rect inset by half a unit, so the stroke lies inside the box.
            QLinearGradient gradient(box.topRight(), box.bottomLeft());
            gradient.setColorAt(0, QColor(0x6A, 0x00, 0xFF));
            gradient.setColorAt(1, QColor(0x1E, 0x1E, 0x1E));
            p.setPen(QPen(QBrush(gradient), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
        }
        QVERIFY(anyPixel(drawn));
        // Antialiased edges may round differently between the two paths, so up to two steps per
        // channel are allowed.
        QVERIFY2(largestDifference(drawn, expected) <= 2,
                 qPrintable(QString::number(largestDifference(drawn, expected))));
    }
};

QTEST_MAIN(TestPaintedShapes)
#include "test_painted_shapes.moc"
