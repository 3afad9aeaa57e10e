/*
 * Tests the chart card and the plot inside it, using Qt Test. The helpers above the test class
 * build tiles and point lists, and they save screenshots only on request. Each test builds a
 * ChartWidget or ChartPlotWidget, often shows it and waits for exposure so geometry and events are
 * real, then probes the plot through kind, points, hitTest, pointPosition, labelBox, hoveredIndex
 * and grabbed images. initTestCase applies the dark theme before any test slot, and the pixel
 * checks compare against that theme's colours.
 */
#include "features/chat/charts/chart_plot_widget.h"
#include "features/chat/charts/chart_widget.h"
#include "support/stale_pixels.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// Registers the enum so QTest::addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(DashboardGraphType)

namespace {

// The fixed axis labels and datasource give the "Month vs Revenue" caption and the "Xero" source
// that headerFollowsTheInputs expects. The points default to empty, which
// unsupportedAndEmptyCharts uses for its empty line chart.
DashboardChartTile tile(DashboardGraphType type, QList<DashboardChartPoint> points = {}) {
    DashboardChartTile t;
    t.graphType = type;
    t.title = QStringLiteral("Revenue by month");
    t.xLabel = QStringLiteral("Month");
    t.yLabel = QStringLiteral("Revenue");
    t.points = std::move(points);
    t.metadata.datasource = QStringLiteral("Xero");
    return t;
}

// Five categories; the entry at index 1 has the long label whose full text the tooltips test
// expects.
QList<DashboardChartPoint> categories() {
    return {{"Consulting", 125000},
            {"Subscriptions and licences", 284000},
            {"Training", 61500},
            {"Support", 143250},
            {"Hardware", 97000}};
}

// Labels end in the day padded to two digits, so day 3 ends in "03". Values cycle through the
// twelve entries times 1000, so day 13 wraps back to 12500.
QList<DashboardChartPoint> days(int count) {
    QList<DashboardChartPoint> points;
    const QList<double> values{12.5, 18, 15, 22, 31, 27, 35, 33, 41, 38, 44, 52};
    for (int day = 1; day <= count; ++day)
        points.append({QStringLiteral("2024-03-%1").arg(day, 2, 10, QLatin1Char('0')),
                       values[(day - 1) % values.size()] * 1000});
    return points;
}

// Saves a picture of the widget on the main page background when WEMBRA_SCREENSHOT_DIR is set.
void screenshot(QWidget* widget, const QString& name) {
    // An unset or empty variable means no file is written.
    const QString dir = qEnvironmentVariable("WEMBRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The image is 48 pixels larger than the widget, leaving a 24-pixel margin on each side, and
    // the background is scaled to fill it.
    QImage image(widget->size() + QSize(48, 48), QImage::Format_ARGB32);
    QPainter p(&image);
    p.drawImage(image.rect(), QImage(assets::backgroundMainPage()));
    widget->render(&p, QPoint(24, 24));
    // Painting must end before the image is saved.
    p.end();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The text a tooltip shows: it reads markup in what it is given, as a label does.
QString shownText(const QString& tooltip) {
    // Mirrors how a label picks its format, so the result is what a reader sees. For example, if a
    // tooltip held "<b>Consulting</b>" as raw markup it would read "Consulting", and a comparison
    // with the tagged text would fail.
    QTextDocument document;
    if (Qt::mightBeRichText(tooltip))
        document.setHtml(tooltip);
    else
        document.setPlainText(tooltip);
    return document.toPlainText();
}

// Values (i*37)%101 stay in 0..100 but jump around; i=3 gives 111%101=10. The labels are the
// indices.
QList<DashboardChartPoint> ramp(int count) {
    QList<DashboardChartPoint> points;
    for (int i = 0; i < count; ++i)
        points.append({QString::number(i), double((i * 37) % 101)});
    return points;
}

// What a plot of the same points and size draws from scratch.
QImage freshDrawing(const ChartPlotWidget& plot) {
    ChartPlotWidget fresh(plot.kind(), plot.points());
    fresh.resize(plot.size());
    return fresh.grab().toImage();
}

} // namespace

// The chart card: header, caption, the chart chosen by kind, its tooltips and animation.
class TestChartWidget : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all test slots, so card colours match darkTheme() in
    // extremeValuesDrawWithTicks.
    void initTestCase() { applyDarkTheme(); }

    // Bar and line rows expect a plot; pie and unknown expect a QLabel holding the note instead.
    void chartByKind_data() {
        QTest::addColumn<DashboardGraphType>("type");
        QTest::addColumn<QString>("note");
        QTest::newRow("bar") << DashboardGraphType::bar << "";
        QTest::newRow("line") << DashboardGraphType::line << "";
        QTest::newRow("pie") << DashboardGraphType::pie << "Unsupported chart type: pie";
        QTest::newRow("unknown") << DashboardGraphType::unknown
                                 << "Unsupported chart type: unknown";
    }
    void chartByKind() {
        QFETCH(DashboardGraphType, type);
        QFETCH(QString, note);
        ChartWidget card(tile(type, categories()));
        auto* plot = qobject_cast<ChartPlotWidget*>(card.chart());
        if (note.isEmpty()) {
            QVERIFY(plot);
            // Only bar and line rows reach here, so anything other than bar expects the line kind.
            QCOMPARE(plot->kind(), type == DashboardGraphType::bar ? chart_scale::ChartKind::bar
                                                                   : chart_scale::ChartKind::line);
            QCOMPARE(plot->points(), categories());
        } else {
            QVERIFY(!plot);
            auto* label = qobject_cast<QLabel*>(card.chart());
            QVERIFY(label);
            QCOMPARE(label->text(), note);
        }
    }

    void headerFollowsTheInputs() {
        int removed = 0;
        // Built with a remove callback and true as the third argument, the card is expected to
        // show a drag handle and a remove button. Clicking the button must call the callback
        // exactly once.
        ChartWidget dashboardCell(
            tile(DashboardGraphType::bar), [&removed] { ++removed; }, true);
        QVERIFY(dashboardCell.findChild<QLabel*>("dragHandle"));
        QVERIFY(dashboardCell.removeButton());
        QCOMPARE(dashboardCell.removeButton()->toolTip(), QStringLiteral("Remove from dashboard"));
        QCOMPARE(dashboardCell.fullscreenButton()->toolTip(), QStringLiteral("Fullscreen"));
        dashboardCell.removeButton()->click();
        QCOMPARE(removed, 1);
        QCOMPARE(dashboardCell.findChild<QLabel*>("axisCaption")->text(),
                 QStringLiteral("Month vs Revenue"));
        QCOMPARE(dashboardCell.findChild<QLabel*>("chartDataSource")->text(),
                 QStringLiteral("Xero"));

        // The second card has no callback and no datasource, so the drag handle, remove button and
        // source label are absent. The title holding tags must be laid out as plain text.
        DashboardChartTile plain = tile(DashboardGraphType::line);
        plain.metadata.datasource = QString();
        plain.title = QStringLiteral("<b>not markup</b>");
        ChartWidget inDialog(plain);
        QVERIFY(!inDialog.findChild<QLabel*>("dragHandle"));
        QVERIFY(!inDialog.removeButton());
        QVERIFY(!inDialog.findChild<QLabel*>("chartDataSource"));
        QCOMPARE(inDialog.findChild<QLabel*>("chartTitle")->textFormat(), Qt::PlainText);
    }

    // The pointer over a bar or near a point picks it for the tooltip; a long category label
    // tells its full text.
    void tooltips() {
        ChartWidget card(tile(DashboardGraphType::bar, categories()));
        card.resize(640, 420);
        card.show();
        // Hover and tooltip events need a real, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* plot = qobject_cast<ChartPlotWidget*>(card.chart());
        const QPointF bar = plot->pointPosition(3);
        // A point 20 pixels below the bar's position still lies on bar 3.
        QCOMPARE(plot->hitTest(bar + QPointF(0, 20)), std::optional<int>(3));
        QTest::mouseMove(plot, (bar + QPointF(0, 20)).toPoint());
        QTRY_COMPARE(plot->hoveredIndex(), std::optional<int>(3));
        // The corner at (5,5) is outside every bar, so nothing is hit.
        QCOMPARE(plot->hitTest(QPointF(5, 5)), std::nullopt);

        const QPoint label = plot->labelBox(1).center().toPoint();
        // Sends the tooltip event directly instead of waiting for the hover delay; QTRY then
        // allows for the tooltip showing later.
        QHelpEvent help(QEvent::ToolTip, label, plot->mapToGlobal(label));
        QApplication::sendEvent(plot, &help);
        QTRY_COMPARE(shownText(QToolTip::text()), QStringLiteral("Subscriptions and licences"));
        screenshot(&card, QStringLiteral("chart_bar"));
    }

    // A label's tooltip is service text: markup in it is shown as written.
    void tooltipsShowPlainText() {
        const QString x = QStringLiteral("<b>Consulting</b> & <i>more</i>");
        // The first label holds tags and an ampersand, which must come back unchanged.
        ChartWidget card(tile(DashboardGraphType::bar, {{x, 3}, {"Training", 5}}));
        card.resize(640, 420);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* plot = qobject_cast<ChartPlotWidget*>(card.chart());
        const QPoint label = plot->labelBox(0).center().toPoint();
        QHelpEvent help(QEvent::ToolTip, label, plot->mapToGlobal(label));
        QApplication::sendEvent(plot, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownText(QToolTip::text()), x);
        // Hides the tooltip so it does not stay open into later tests.
        QToolTip::hideText();
    }

    // The point under the pointer is found by its position, whatever the number of points: at
    // a point, or nearer to it than to its neighbours, that point; past the ends, the end one.
    // The value axis spans all the points.
    void pointsAreFoundByPosition_data() {
        QTest::addColumn<DashboardGraphType>("type");
        QTest::addColumn<int>("count");
        QTest::newRow("line, one point") << DashboardGraphType::line << 1;
        QTest::newRow("line, two points") << DashboardGraphType::line << 2;
        QTest::newRow("line, 10000 points") << DashboardGraphType::line << 10000;
        QTest::newRow("bar, one bar") << DashboardGraphType::bar << 1;
        QTest::newRow("bar, 10000 bars") << DashboardGraphType::bar << 10000;
    }
    void pointsAreFoundByPosition() {
        QFETCH(DashboardGraphType, type);
        QFETCH(int, count);
        ChartPlotWidget plot(type == DashboardGraphType::bar ? chart_scale::ChartKind::bar
                                                             : chart_scale::ChartKind::line,
                             ramp(count));
        plot.resize(1200, 400);
        const QRectF area = plot.plotRect();
        const double middle = area.center().y();
        // With count 1, count-2 is -1 and is skipped below, and count/3 and count/2 repeat 0. With
        // count 2, the samples are 0,0,1,0,1.
        const QList<int> samples{0, count / 3, count / 2, count - 2, count - 1};
        for (int i : samples) {
            if (i < 0)
                continue;
            const double x = plot.pointPosition(i).x();
            QCOMPARE(plot.hitTest(QPointF(x, middle)), std::optional<int>(i));
            // At 0.4 of the gap the left point is nearer and at 0.6 the right one, which checks
            // that the gap splits at its midpoint.
            if (i + 1 < count) {
                const double next = plot.pointPosition(i + 1).x();
                QCOMPARE(plot.hitTest(QPointF(x + (next - x) * 0.4, middle)),
                         std::optional<int>(i));
                QCOMPARE(plot.hitTest(QPointF(x + (next - x) * 0.6, middle)),
                         std::optional<int>(i + 1));
            }
        }
        // The plot area's edges map to the end points; 20 pixels left of the area, nothing is hit.
        QCOMPARE(plot.hitTest(QPointF(area.left(), middle)), std::optional<int>(0));
        QCOMPARE(plot.hitTest(QPointF(area.right(), middle)), std::optional<int>(count - 1));
        QCOMPARE(plot.hitTest(QPointF(area.left() - 20, middle)), std::nullopt);

        // The highest and lowest values stand at the range's tenth inside the plot's edges.
        const chart_scale::ValueRange range = chart_scale::valueRange(ramp(count));
        for (int i : samples) {
            if (i < 0)
                continue;
            // Screen y grows downward, so the expected y is the bottom minus the value's fraction
            // of the range times the height. The 1e-6 tolerance absorbs rounding.
            const double y = area.bottom() -
                             chart_scale::positionInRange(range, ramp(count)[i].y) * area.height();
            QVERIFY2(std::abs(plot.pointPosition(i).y() - y) < 1e-6,
                     qPrintable(QString::number(i)));
        }
    }

    void cardTellsScreenReadersItsTitleAndCaption() {
        ChartWidget card(tile(DashboardGraphType::line, days(3)));
        // The card's name is the tile title and its description is the axis caption.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&card);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Revenue by month"));
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Month vs Revenue"));
    }

    void changesAnimateIn150Ms() {
        ChartWidget card(tile(DashboardGraphType::line, days(12)));
        card.resize(640, 420);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        screenshot(&card, QStringLiteral("chart_line_dates"));
        auto* plot = qobject_cast<ChartPlotWidget*>(card.chart());
        // Day 1 holds 12500; raising it to 52000, the largest value in the list, must move the
        // point up once the animation ends.
        const double before = plot->pointPosition(0).y();
        QList<DashboardChartPoint> changed = days(12);
        changed[0].y = 52000;
        plot->setPoints(changed);
        QVERIFY(plot->isAnimating());
        // Just after setPoints the point has not moved yet, which shows the change is animated
        // rather than applied at once.
        QCOMPARE(plot->pointPosition(0).y(), before);
        // A one-second timeout leaves room beyond the 150 ms animation.
        QTRY_VERIFY_WITH_TIMEOUT(!plot->isAnimating(), 1000);
        QVERIFY(plot->pointPosition(0).y() < before);

        ChartWidget seven(tile(DashboardGraphType::bar, days(7)));
        seven.resize(640, 420);
        seven.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seven));
        screenshot(&seven, QStringLiteral("chart_bar_dates"));
    }

    // Values as far apart as doubles go still give an axis: labels at the left, points inside.
    void extremeValuesDrawWithTicks_data() {
        QTest::addColumn<DashboardGraphType>("type");
        QTest::newRow("bar") << DashboardGraphType::bar;
        QTest::newRow("line") << DashboardGraphType::line;
    }
    void extremeValuesDrawWithTicks() {
        QFETCH(DashboardGraphType, type);
        // The difference between -1e308 and 1e308, 2e308, exceeds the largest double, so the axis
        // must still cope with a span that overflows.
        ChartWidget card(tile(type, {{"Low", -1e308}, {"Zero", 0}, {"High", 1e308}}));
        card.resize(640, 420);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* plot = qobject_cast<ChartPlotWidget*>(card.chart());
        const QRectF area = plot->plotRect();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(area.contains(plot->pointPosition(i)), qPrintable(QString::number(i)));
        // The lower value must sit lower on screen.
        QVERIFY(plot->pointPosition(0).y() > plot->pointPosition(1).y());
        QVERIFY(plot->pointPosition(1).y() > plot->pointPosition(2).y());
        // Converting to RGB32 makes pixels comparable with the theme colour's rgb().
        const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = darkTheme().colors.secondary.rgb();
        int labelRows = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Scans the columns left of the reserved margin, minus 4, and counts rows with any
            // pixel off the background. More than 20 such rows means tick labels were drawn.
            for (int x = 0; x < int(chart_scale::kLeftReserved) - 4; ++x) {
                if (image.pixel(x, y) != background) {
                    ++labelRows;
                    break;
                }
            }
        }
        QVERIFY2(labelRows > 20, qPrintable(QString::number(labelRows)));
    }

    // The plot keeps its drawing between paints and redraws only the pointer's mark: after
    // every change of pointer, points and size, the window must hold what a fresh drawing shows,
    // with few points and with more points than pixel columns.
    void drawingFollowsEveryChange_data() {
        QTest::addColumn<DashboardGraphType>("type");
        QTest::addColumn<int>("count");
        QTest::newRow("bar") << DashboardGraphType::bar << 12;
        QTest::newRow("line") << DashboardGraphType::line << 12;
        QTest::newRow("dense bar") << DashboardGraphType::bar << 3000;
        QTest::newRow("dense line") << DashboardGraphType::line << 3000;
    }
    void drawingFollowsEveryChange() {
        QFETCH(DashboardGraphType, type);
        QFETCH(int, count);
        ChartWidget card(tile(type, ramp(count)));
        card.resize(640, 420);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* plot = qobject_cast<ChartPlotWidget*>(card.chart());
        // stalePixels must report zero before any change and again after every step below.
        QCOMPARE(stalePixels(card, *plot), 0);
        const QImage still = plot->grab().toImage();
        // Hovers neighbouring points count/3 and count/3+1 as well as both ends, 2 pixels below
        // each point. mouseMove delivers the event at once, so the next line needs no QTRY.
        for (int i : {0, count / 3, count / 3 + 1, count - 1}) {
            QTest::mouseMove(plot, plot->pointPosition(i).toPoint() + QPoint(0, 2));
            QVERIFY2(plot->hoveredIndex(), qPrintable(QString::number(i)));
            QCOMPARE(stalePixels(card, *plot), 0);
        }
        // Moving to the card's corner, outside the plot, clears the hover. The grab then equals
        // the still image, so the hover mark left nothing behind.
        QTest::mouseMove(&card, QPoint(4, 4));
        QTRY_VERIFY(!plot->hoveredIndex());
        QCOMPARE(stalePixels(card, *plot), 0);
        QCOMPARE(plot->grab().toImage(), still);

        // Changes the point count, for example 12 to 7 or 3000 to 1501, and waits for the
        // animation before comparing with a fresh drawing.
        plot->setPoints(ramp(count / 2 + 1));
        QTRY_VERIFY_WITH_TIMEOUT(!plot->isAnimating(), 1000);
        QCOMPARE(stalePixels(card, *plot), 0);
        QCOMPARE(plot->grab().toImage(), freshDrawing(*plot));
        card.resize(560, 380);
        // Delivers the pending resize and layout events before checking.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(stalePixels(card, *plot), 0);
        QCOMPARE(plot->grab().toImage(), freshDrawing(*plot));
    }

    void unsupportedAndEmptyCharts() {
        // Never shown; rendered only for the screenshot.
        ChartWidget pie(tile(DashboardGraphType::pie, categories()));
        pie.resize(480, 300);
        screenshot(&pie, QStringLiteral("chart_pie"));
        ChartWidget empty(tile(DashboardGraphType::line));
        empty.resize(480, 300);
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        auto* plot = qobject_cast<ChartPlotWidget*>(empty.chart());
        // An empty plot hits nothing, even at its centre.
        QCOMPARE(plot->hitTest(plot->plotRect().center()), std::nullopt);
        screenshot(&empty, QStringLiteral("chart_empty"));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestChartWidget)
#include "test_chart_widget.moc"
