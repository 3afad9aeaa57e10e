/*
 * Unit tests for the chart_scale helpers that turn dashboard points into a chart: the padded value
 * range and its tick step, the ticks and their short labels, slot widths, horizontal-axis labels
 * for dates and categories, the smoothed line path and tooltip values. Most slots are data-driven:
 * a _data slot adds rows, and the matching slot fetches and checks each row in turn. Points come
 * from two local builders, one labelled by index with chosen values, one with consecutive ISO
 * dates of a single month. The last case pushes values up to the largest double and checks that
 * range, step, ticks and labels stay finite and agree with each other.
 */
#include "features/chat/charts/chart_scale.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace chart_scale;

namespace {

// Builds one point per value. The size is read before the append, so the labels run "0", "1", "2"
// and so on.
QList<DashboardChartPoint> pointsWithValues(const QList<double>& values) {
    QList<DashboardChartPoint> points;
    for (double y : values)
        points.append({QString::number(points.size()), y});
    return points;
}

// Builds count points for days 1 to count of one month, with the day padded to two digits so each
// label is a full ISO date. Each point's value is its day number, so the third point has value 3.
QList<DashboardChartPoint> datedPoints(int count) {
    QList<DashboardChartPoint> points;
    for (int day = 1; day <= count; ++day)
        points.append({QStringLiteral("2024-03-%1").arg(day, 2, 10, QLatin1Char('0')), 1.0 * day});
    return points;
}

} // namespace

// Value range, value-axis step and labels, horizontal-axis labels and the smoothed line.
class TestChartScale : public QObject {
    Q_OBJECT

private slots:
    void rangeAndInterval_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("step");
        // Spread data is padded by a tenth of its span on each side: 100 to 400 spans 300, so it
        // gains 30 each side and becomes 70 to 430.
        QTest::newRow("100 250 400") << QList<double>{100, 250, 400} << 70.0 << 430.0 << 100.0;
        // The range is 3 to 8 padded by 0.5. Then r = 6, r / 5 = 1.2, p = 1 and q = 1.2, which
        // gives p itself, a step of 1.
        QTest::newRow("3 5 8") << QList<double>{3, 5, 8} << 2.5 << 8.5 << 1.0;
        // A lone value is padded by a fifth of its size, so 50 becomes 40 to 60. Then r = 20, r /
        // 5 = 4, p = 1 and q = 4, and the expected step is 5, five times p.
        QTest::newRow("single 50") << QList<double>{50} << 40.0 << 60.0 << 5.0;
        // A lone zero gets ±0.2, and no points at all act as 0 to 1 padded to -0.1 to 1.1. Both
        // spans are under one unit, yet both rows expect a step of 1.
        QTest::newRow("single 0") << QList<double>{0} << -0.2 << 0.2 << 1.0;
        QTest::newRow("single negative") << QList<double>{-50} << -60.0 << -40.0 << 5.0;
        QTest::newRow("no points") << QList<double>{} << -0.1 << 1.1 << 1.0;
        // r = 12, r / 5 = 2.4, p = 1, q = 2.4: twice p.
        QTest::newRow("q up to 3") << QList<double>{0, 10} << -1.0 << 11.0 << 2.0;
        // r = 120, r / 5 = 24, p = 10, q = 2.4.
        QTest::newRow("hundreds") << QList<double>{0, 100} << -10.0 << 110.0 << 20.0;
        // r = 60, r / 5 = 12, p = 10, q = 1.2: p itself.
        QTest::newRow("q up to 1.5") << QList<double>{0, 50} << -5.0 << 55.0 << 10.0;
        // r = 2.4 million, r / 5 = 480000, p = 100000, q = 4.8.
        QTest::newRow("millions") << QList<double>{0, 2e6} << -2e5 << 2.2e6 << 5e5;
    }
    // The step is computed from the padded lo and hi rather than the raw values, so a wrong range
    // also shows up as a wrong step.
    void rangeAndInterval() {
        QFETCH(QList<double>, values);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, step);
        const ValueRange range = valueRange(pointsWithValues(values));
        QCOMPARE(range.lo, lo);
        QCOMPARE(range.hi, hi);
        QCOMPARE(_computeYInterval(range.lo, range.hi), step);
    }

    void ticksAreMultiplesOfTheStepInsideTheRange() {
        // Ticks are whole multiples of the step that lie inside the range. At a step of 100, the
        // range 70 to 430 gives 100 to 400 and leaves out 0 and 500; at a step of 1, the range
        // -0.2 to 0.2 gives only 0.
        QCOMPARE(yAxisTicks({70, 430}, 100), (QList<double>{100, 200, 300, 400}));
        QCOMPARE(yAxisTicks({-0.2, 0.2}, 1), (QList<double>{0}));
        QCOMPARE(yAxisTicks({2.5, 8.5}, 1), (QList<double>{3, 4, 5, 6, 7, 8}));
        QCOMPARE(yAxisTicks({-0.1, 1.1}, 1), (QList<double>{0, 1}));
    }

    void slotWidth_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("slot");
        // Each row gives a chart width and a point count. With no points the slot is 48; 50 points
        // in 142 would get under 3 each, so that row checks the floor of 8.
        QTest::newRow("no points") << 500.0 << 0 << 48.0;
        QTest::newRow("four points") << 442.0 << 4 << 96.0;
        QTest::newRow("at least 8") << 142.0 << 50 << 8.0;
    }
    void slotWidth() {
        QFETCH(double, width);
        QFETCH(int, count);
        QFETCH(double, slot);
        QCOMPARE(chart_scale::slotWidth(width, count), slot);
    }

    void yAxisLabels_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        // From a million up, labels are in millions with an m, and down to a thousand they are in
        // thousands with a k.
        QTest::newRow("2.5 million") << 2500000.0 << "2.5m";
        QTest::newRow("1 million") << 1000000.0 << "1m";
        QTest::newRow("12345678") << 12345678.0 << "12m";
        QTest::newRow("minus 2.5 million") << -2500000.0 << "-2.5m";
        // 999999 is under a million, so it is labelled in thousands even though that rounds to
        // 1000k.
        QTest::newRow("999999") << 999999.0 << "1000k";
        // Thousands round half away from zero, so 1499 gives 1k while 1500 gives 2k and -1500
        // gives -2k.
        QTest::newRow("1499") << 1499.0 << "1k";
        QTest::newRow("1500") << 1500.0 << "2k";
        QTest::newRow("minus 1500") << -1500.0 << "-2k";
        QTest::newRow("42") << 42.0 << "42";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("-0.1") << -0.1 << "-0.1";
        QTest::newRow("nearly 3") << 3 - 1e-10 << "3";
        QTest::newRow("zero") << 0.0 << "0";
        // Millions past any 64-bit integer, and whole numbers past a double's exact digits.
        QTest::newRow("1e19") << 1e19 << "10000000000000m";
        // Once the count of millions is too large to write out in full, the label uses exponent
        // form, so 1e25 becomes 1e+19m.
        QTest::newRow("1e25") << 1e25 << "1e+19m";
        QTest::newRow("minus 9.3e24") << -9.3e24 << "-9.3e+18m";
        QTest::newRow("1e308") << 1e308 << "1e+302m";
        QTest::newRow("minus 1e308") << -1e308 << "-1e+302m";
    }
    void yAxisLabels() {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(_formatYAxisLabel(value), label);
    }

    void isoDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("date");
        // Only exact yyyy-MM-dd text naming a real calendar day counts. The 29th of February
        // passes in a leap year and fails otherwise, a one-digit month or an added time fails, and
        // dashes placed right around letters fail too.
        QTest::newRow("date") << "2024-03-08" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("no such day") << "2023-02-29" << false;
        QTest::newRow("dashes in place, not a date") << "abcd-ef-gh" << false;
        QTest::newRow("month 13") << "2024-13-01" << false;
        QTest::newRow("too short") << "2024-3-08" << false;
        QTest::newRow("with time") << "2024-03-08T10:00" << false;
        QTest::newRow("slashes") << "2024/03/08" << false;
    }
    void isoDates() {
        QFETCH(QString, text);
        QFETCH(bool, date);
        QCOMPARE(_looksLikeIsoDate(text), date);
    }

    // More than seven dated points show days of the month with the full date as tooltip; seven
    // show the full dates. Either way they are turned, anticlockwise on the line chart.
    void dateLabels_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<double>("rotation");
        QTest::newRow("eight, line") << 8 << int(ChartKind::line) << "3"
                                     << "2024-03-03" << -45.0;
        QTest::newRow("eight, bar") << 8 << int(ChartKind::bar) << "3"
                                    << "2024-03-03" << 45.0;
        QTest::newRow("seven, line") << 7 << int(ChartKind::line) << "2024-03-03"
                                     << "" << -45.0;
        QTest::newRow("seven, bar") << 7 << int(ChartKind::bar) << "2024-03-03"
                                    << "" << 45.0;
    }
    void dateLabels() {
        QFETCH(int, count);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        QFETCH(double, rotation);
        // Position 2 picks the third point, whose day is 3, so eight-point rows expect "3" and
        // seven-point rows expect the whole date. The offset of 15, no wrapping and two lines hold
        // in every row.
        const XAxisLabel label = xAxisLabel(datedPoints(count), 2, ChartKind(kind));
        QCOMPARE(label.text, text);
        QVERIFY(label.isDate);
        // value_or turns a missing tooltip into an empty string, so rows without a tooltip expect
        // "".
        QCOMPARE(label.tooltip.value_or(QString()), tooltip);
        QCOMPARE(label.rotation, rotation);
        QCOMPARE(label.offsetBelowAxis, 15.0);
        QVERIFY(!label.wraps);
        QCOMPARE(label.maxLines, 2);
    }

    void categoryLabels_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("tooltip");
        // A category label gets a tooltip only past ten characters. "Consulting" has ten and gets
        // none; "Consultancy" has eleven and gets itself as tooltip.
        QTest::newRow("ten characters") << "Consulting"
                                        << "";
        QTest::newRow("eleven characters") << "Consultancy"
                                           << "Consultancy";
        // Text shaped like a date but naming no real one is treated as a category.
        QTest::newRow("not a date") << "abcd-ef-gh"
                                    << "";
    }
    void categoryLabels() {
        QFETCH(QString, x);
        QFETCH(QString, tooltip);
        // Only the first of eight dated points is replaced, so its label is judged by its own text
        // and not by the other points being dates. Category labels lie flat, 8 below the axis, and
        // wrap over up to four lines.
        QList<DashboardChartPoint> points = datedPoints(8);
        points[0].x = x;
        const XAxisLabel label = xAxisLabel(points, 0, ChartKind::bar);
        QCOMPARE(label.text, x);
        QVERIFY(!label.isDate);
        QCOMPARE(label.tooltip.value_or(QString()), tooltip);
        QCOMPARE(label.rotation, 0.0);
        QCOMPARE(label.offsetBelowAxis, 8.0);
        QVERIFY(label.wraps);
        QCOMPARE(label.maxLines, 4);
    }

    void labelPositions_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // v is a point index. On a line chart a label is given within a millionth of a whole
        // index, so 1.0000004 still labels point 1; a bar chart gives none there. Rows at 7 and -1
        // fall outside the indices 0 to 6.
        QTest::newRow("line, whole") << 1.0 << int(ChartKind::line) << "2024-03-02";
        QTest::newRow("line, within a millionth")
            << 1.0000004 << int(ChartKind::line) << "2024-03-02";
        QTest::newRow("line, too far") << 1.01 << int(ChartKind::line) << "";
        QTest::newRow("bar, whole") << 1.0 << int(ChartKind::bar) << "2024-03-02";
        QTest::newRow("bar, nearly whole") << 1.0000004 << int(ChartKind::bar) << "";
        QTest::newRow("past the points") << 7.0 << int(ChartKind::line) << "";
        QTest::newRow("before the points") << -1.0 << int(ChartKind::bar) << "";
    }
    void labelPositions() {
        QFETCH(double, v);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(xAxisLabel(datedPoints(7), v, ChartKind(kind)).text, text);
        // Index 9 lies past the seven points, so the formatter returns an empty string.
        QCOMPARE(_formatXAxisLabel(datedPoints(7), 9), QString());
    }

    // The curve passes through every point and never leaves the band of its segment.
    void smoothLineDoesNotOvershoot() {
        // The points are 50 apart in x, and the two equal values at the end make a flat segment,
        // whose band has no height at all.
        const QList<QPointF> points{{0, 100}, {50, 10}, {100, 90}, {150, 80}, {200, 0}, {250, 0}};
        const QPainterPath path = smoothLine(points, 0.15);
        // The path is one move to the first point plus one cubic per segment, each cubic adding
        // two control points and an end point. Six points give 1 + 3 x 5 = 16 elements.
        QCOMPARE(path.elementCount(), 1 + 3 * (points.size() - 1));
        // Element 3i is the end point of the i-th cubic, or the start point when i is 0, and must
        // equal data point i.
        for (qsizetype i = 0; i < points.size(); ++i)
            QCOMPARE(QPointF(path.elementAt(int(3 * i))), points[i]);
        bool curved = false;
        // Samples 2001 places along the path. Dividing x by the spacing of 50 picks the segment,
        // clamped to the last one so that x = 250 uses segment 4.
        for (int k = 0; k <= 2000; ++k) {
            const QPointF p = path.pointAtPercent(k / 2000.0);
            const qsizetype i = std::min<qsizetype>(qsizetype(p.x() / 50), points.size() - 2);
            const QPointF a = points[i];
            const QPointF b = points[i + 1];
            QVERIFY2(p.y() >= std::min(a.y(), b.y()) - 1e-6 &&
                         p.y() <= std::max(a.y(), b.y()) + 1e-6,
                     qPrintable(QStringLiteral("overshoot at x=%1: %2").arg(p.x()).arg(p.y())));
            // This is y on the straight chord at the same x. At least one sample more than 1 away
            // from it shows that the factor of 0.15 really bends the line.
            const double straight = a.y() + (b.y() - a.y()) * (p.x() - a.x()) / (b.x() - a.x());
            curved = curved || std::abs(p.y() - straight) > 1;
        }
        QVERIFY(curved);
    }

    void tooltipValues() {
        // Tooltip values keep at most two decimals and drop trailing zeros, so 2.10 shows as 2.1
        // and -3.14159 as -3.14; very large values use exponent form.
        QCOMPARE(formatTooltipValue(250), QStringLiteral("250"));
        QCOMPARE(formatTooltipValue(12.5), QStringLiteral("12.5"));
        QCOMPARE(formatTooltipValue(2.10), QStringLiteral("2.1"));
        QCOMPARE(formatTooltipValue(-3.14159), QStringLiteral("-3.14"));
        QCOMPARE(formatTooltipValue(9.3e18), QStringLiteral("9.3e+18"));
        QCOMPARE(formatTooltipValue(1e19), QStringLiteral("1e+19"));
        QCOMPARE(formatTooltipValue(-1e308), QStringLiteral("-1e+308"));
    }

    // However large the values, the axis has a finite range holding them, a few ticks inside it
    // and labels that read back as their ticks.
    void hugeValuesKeepAnAxis_data() {
        QTest::addColumn<QList<double>>("values");
        // The span from minus to plus the largest double would overflow to infinity, yet the range
        // must still come out finite.
        const double largest = std::numeric_limits<double>::max();
        QTest::newRow("1e19") << QList<double>{1e19};
        QTest::newRow("9.3e18 and 1e19") << QList<double>{9.3e18, 1e19};
        QTest::newRow("1e25 and 0") << QList<double>{1e25, 0};
        QTest::newRow("1e308") << QList<double>{1e308};
        QTest::newRow("minus 1e308") << QList<double>{-1e308};
        QTest::newRow("plus and minus 1e308") << QList<double>{1e308, -1e308};
        QTest::newRow("mixed") << QList<double>{1e308, 42, -9.3e18, 0.5};
        QTest::newRow("largest doubles") << QList<double>{largest, -largest};
    }
    void hugeValuesKeepAnAxis() {
        QFETCH(QList<double>, values);
        const ValueRange range = valueRange(pointsWithValues(values));
        QVERIFY(std::isfinite(range.lo) && std::isfinite(range.hi) && range.lo < range.hi);
        for (double v : values) {
            // Each value's position is read as a fraction of the range, from 0 at lo to 1 at hi.
            const double at = positionInRange(range, v);
            QVERIFY2(at >= 0 && at <= 1, qPrintable(QString::number(at)));
        }
        const double step = _computeYInterval(range.lo, range.hi);
        QVERIFY(std::isfinite(step) && step > 0);
        const QList<double> ticks = yAxisTicks(range, step);
        QVERIFY2(ticks.size() >= 2 && ticks.size() <= 12,
                 qPrintable(QString::number(ticks.size())));
        for (double tick : ticks) {
            QVERIFY(tick >= range.lo && tick <= range.hi);
            const QString label = _formatYAxisLabel(tick);
            // Each label is read back by dropping its m or k and multiplying by that unit. It may
            // be off by half a unit plus one percent of the tick: tick 1500, labelled 2k, reads as
            // 2000, which is 500 off against a limit of 500 + 15.
            const double unit = label.endsWith(u'm') ? 1e6 : label.endsWith(u'k') ? 1e3 : 1;
            bool ok = false;
            const double read = QStringView(label).chopped(unit > 1 ? 1 : 0).toDouble(&ok) * unit;
            QVERIFY2(ok && std::abs(read - tick) <= unit / 2 + std::abs(tick) * 0.01,
                     qPrintable(label + QStringLiteral(" for ") + QString::number(tick)));
        }
    }
};

// Runs every slot of the class under a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(TestChartScale)
#include "test_chart_scale.moc"
