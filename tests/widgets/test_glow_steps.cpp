#include "components/glowing_frame_widget.h"
#include "features/chat/page/styled_text_input.h"
#include "support/stale_pixels.h"
#include "theme/dark_theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTest>

namespace {

// A page of stripes, so that what lies beneath a glow is not one colour, which counts its
// paints and can change its colours.
class StripedPage : public QWidget {
public:
    int paints = 0;
    QColor stripe = QColor(0x30, 0x60, 0x90);

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), darkTheme().colors.inverseSurface);
        for (int x = 0; x < width(); x += 40)
            p.fillRect(QRect(x, 0, 20, height()), stripe);
    }
};

enum class Glow { frame, questionBox };
enum class Situation { alone, beneathChanged, coveredAbove, throughEffect };

void drawNow(QWidget& window) {
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(&window, &request);
}

} // namespace

Q_DECLARE_METATYPE(Glow)
Q_DECLARE_METATYPE(Situation)

// The glows' steps are drawn straight into the window over what lies beneath, as the window
// last drew it, and what lies on top is drawn again over them: after every step the window
// holds what a fresh drawing shows, whether something beneath changed, something lies on top
// or the glow is drawn through an effect; unless drawn through an effect, a step leaves the
// page beneath undrawn.
class TestGlowSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyDarkTheme(); }

    // The glow is put together with what lies beneath it pixel by pixel, for speed; drawn into
    // an image of a format that this does not draw into, the painter draws its layers instead.
    // Both must look the same, to within the roundings of the two ways.
    void composedGlowMatchesThePaintersLayers_data() {
        QTest::addColumn<Glow>("glow");
        QTest::addColumn<int>("ms");
        for (int ms : {0, 900, 3000, 4100}) {
            QTest::addRow("frame at %d ms", ms) << Glow::frame << ms;
            QTest::addRow("question box at %d ms", ms) << Glow::questionBox << ms;
        }
    }
    void composedGlowMatchesThePaintersLayers() {
        QFETCH(Glow, glow);
        QFETCH(int, ms);
        StripedPage page;
        page.resize(1000, 600);
        GlowCycle* cycle = nullptr;
        if (glow == Glow::frame) {
            auto* frame = new GlowingFrameWidget(&page);
            frame->setGeometry(200, 100, 460, 320);
            cycle = frame->cycle();
        } else {
            auto* box = new StyledTextInput({}, QStringLiteral("Ask Wembra something..."), &page);
            box->move(60, 200);
            cycle = box->borderCycle();
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        cycle->pause();
        cycle->setCurrentTime(ms);
        QImage composed(page.size(), QImage::Format_ARGB32_Premultiplied);
        page.render(&composed);
        QImage layered(page.size(), QImage::Format_RGB888);
        page.render(&layered);
        const QImage a = composed.convertToFormat(QImage::Format_RGB32);
        const QImage b = layered.convertToFormat(QImage::Format_RGB32);
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            }
        }
        QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
    }

    void stepsMatchAFreshDrawing_data() {
        QTest::addColumn<Glow>("glow");
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<bool>("pageDrawnAgain");
        for (const auto& [glow, name] :
             {std::pair{Glow::frame, "frame"}, std::pair{Glow::questionBox, "question box"}}) {
            QTest::addRow("%s alone", name) << glow << Situation::alone << false;
            QTest::addRow("%s, beneath changed", name)
                << glow << Situation::beneathChanged << false;
            QTest::addRow("%s, covered above", name) << glow << Situation::coveredAbove << false;
            QTest::addRow("%s through an effect", name) << glow << Situation::throughEffect << true;
        }
    }
    void stepsMatchAFreshDrawing() {
        QFETCH(Glow, glow);
        QFETCH(Situation, situation);
        QFETCH(bool, pageDrawnAgain);
        StripedPage page;
        page.resize(1000, 600);
        QWidget* widget = nullptr;
        GlowCycle* cycle = nullptr;
        GlowCycle* aboveCycle = nullptr;
        if (glow == Glow::frame) {
            auto* frame = new GlowingFrameWidget(&page);
            frame->setGeometry(200, 100, 460, 320);
            widget = frame;
            cycle = frame->cycle();
        } else {
            auto* box = new StyledTextInput({}, QStringLiteral("Ask Wembra something..."), &page);
            box->move(60, 200);
            widget = box;
            cycle = box->borderCycle();
        }
        if (situation == Situation::coveredAbove) {
            // A dimmed sheet over the lower half of the glow, as a dialog's barrier lies, and a
            // glowing frame over its upper edge.
            auto* sheet = new QWidget(&page);
            sheet->setAutoFillBackground(true);
            QPalette dim = sheet->palette();
            dim.setColor(QPalette::Window, QColor(0, 0, 0, 115));
            sheet->setPalette(dim);
            sheet->setGeometry(0, widget->geometry().center().y(), 1000, 600);
            auto* above = new GlowingFrameWidget(&page);
            above->setGeometry(300, widget->y() - 200, 300, 240);
            aboveCycle = above->cycle();
        }
        if (situation == Situation::throughEffect)
            widget->setGraphicsEffect(new QGraphicsOpacityEffect(widget));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        cycle->pause();
        if (aboveCycle)
            aboveCycle->pause();
        drawNow(page);
        QCOMPARE(stalePixels(page, page), 0);

        for (int ms = 0; ms <= GlowCycle::duration(); ms += GlowCycle::duration() / 12) {
            if (situation == Situation::beneathChanged) {
                page.stripe = QColor(ms % 256, 0x80, 0x40);
                page.update();
                drawNow(page);
            }
            const int paintsBefore = page.paints;
            const qreal valueBefore = cycle->value();
            cycle->setCurrentTime(ms);
            drawNow(page);
            const bool stepped = cycle->value() != valueBefore;
            QCOMPARE(page.paints > paintsBefore, pageDrawnAgain && stepped);
            QCOMPARE(stalePixels(page, page), 0);
        }
    }
};

QTEST_MAIN(TestGlowSteps)
#include "test_glow_steps.moc"
