/*
 * Tests the JSON readers of dashboard charts: DashboardChartTile::fromJson for chart objects,
 * fromDashboardGraph for saved dashboard entries, and jsonChartsToGraph for "dash" events.
 * Data-driven slots pair JSON text with the value expected from it. The unreadable set lists
 * shapes that must throw DataError rather than be read in part. It runs without an application
 * object.
 */
#include "core/app_error.h"
#include "core/dashboard_chart_tile.h"

#include <QTest>

namespace {

Json parsed(const char* text) {
    return Json::parse(text);
}

// Chart titles in the order they were read, so the dash-event rows can compare both which charts
// were kept and their order.
QStringList titles(const QList<DashboardChartTile>& charts) {
    QStringList out;
    for (const DashboardChartTile& chart : charts)
        out.append(chart.title);
    return out;
}

} // namespace

// The readers of chart objects, dashboard entries and "dash" events, and their strictness.
class TestChartRecords : public QObject {
    Q_OBJECT

private slots:
    // The type name is matched without regard to case ("Bar", "LINE", "pie"). An unknown name, a
    // missing or null value, or a number all read as unknown.
    void graphType_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<int>("type");
        QTest::newRow("Bar") << R"({"graph_type":"Bar"})" << int(DashboardGraphType::bar);
        QTest::newRow("LINE") << R"({"graph_type":"LINE"})" << int(DashboardGraphType::line);
        QTest::newRow("pie") << R"({"graph_type":"pie"})" << int(DashboardGraphType::pie);
        QTest::newRow("area") << R"({"graph_type":"area"})" << int(DashboardGraphType::unknown);
        QTest::newRow("missing") << "{}" << int(DashboardGraphType::unknown);
        QTest::newRow("null") << R"({"graph_type":null})" << int(DashboardGraphType::unknown);
        QTest::newRow("number") << R"({"graph_type":3})" << int(DashboardGraphType::unknown);
    }
    void graphType() {
        QFETCH(QString, chart);
        QFETCH(int, type);
        QCOMPARE(int(DashboardChartTile::fromJson(Json::parse(chart.toStdString())).graphType),
                 type);
    }

    // y takes numbers and numeric text. Text that is not a finite number, a missing or null value,
    // or a boolean all read as 0. A numeric x becomes text, and a missing x reads as empty.
    void points_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("numbers") << R"({"x":"Jan","y":3})"
                                 << "Jan" << 3.0;
        QTest::newRow("decimal") << R"({"x":"Jan","y":-2.25})"
                                 << "Jan" << -2.25;
        QTest::newRow("text number") << R"({"x":"a","y":"12.5"})"
                                     << "a" << 12.5;
        QTest::newRow("text not a number") << R"({"x":"a","y":"n/a"})"
                                           << "a" << 0.0;
        QTest::newRow("missing y") << R"({"x":"a"})"
                                   << "a" << 0.0;
        QTest::newRow("null y") << R"({"x":"a","y":null})"
                                << "a" << 0.0;
        QTest::newRow("numeric x") << R"({"x":2024,"y":1})"
                                   << "2024" << 1.0;
        QTest::newRow("missing x") << R"({"y":1})"
                                   << "" << 1.0;
        QTest::newRow("NaN text") << R"({"x":"a","y":"NaN"})"
                                  << "a" << 0.0;
        // "inf" and "1e999" (which overflows) read as 0, the same as text that is not a number.
        QTest::newRow("infinity text") << R"({"x":"a","y":"inf"})"
                                       << "a" << 0.0;
        QTest::newRow("overflowing number") << R"({"x":"a","y":"1e999"})"
                                            << "a" << 0.0;
        QTest::newRow("boolean y") << R"({"x":"a","y":true})"
                                   << "a" << 0.0;
    }
    void points() {
        QFETCH(QString, point);
        QFETCH(QString, x);
        QFETCH(double, y);
        const DashboardChartPoint p =
            DashboardChartPoint::fromJson(Json::parse(point.toStdString()));
        QCOMPARE(p.x, x);
        QCOMPARE(p.y, y);
    }

    void chartObject() {
        // Data entries that are not objects (5 and "x") are skipped, a numeric y_label is read as
        // the text "7", and a chart object carries no id.
        const DashboardChartTile tile = DashboardChartTile::fromJson(parsed(
            R"({"graph_type":"line","title":"Sales","x_label":"Month","y_label":7,"data":[{"x":"Jan","y":1},5,{"x":"Feb","y":2},"x"],"metadata":{"datasource":"Xero","data_points":2,"other":[1]}})"));
        QCOMPARE(tile.id, std::nullopt);
        QCOMPARE(tile.title, "Sales");
        QCOMPARE(tile.xLabel, "Month");
        QCOMPARE(tile.yLabel, "7");
        QCOMPARE(tile.points, (QList<DashboardChartPoint>{{"Jan", 1}, {"Feb", 2}}));
        QCOMPARE(tile.metadata.datasource, QStringLiteral("Xero"));
        // A null metadata reads like missing metadata: no datasource.
        const DashboardChartTile empty =
            DashboardChartTile::fromJson(parsed(R"({"metadata":null})"));
        QCOMPARE(empty.title, QString());
        QVERIFY(empty.points.isEmpty());
        QCOMPARE(empty.metadata.datasource, std::nullopt);
    }

    void unreadable_data() {
        // The kind picks the reader under test: a chart object, a dashboard entry or a dash event.
        QTest::addColumn<QString>("kind"); // chart, entry or event
        QTest::addColumn<QString>("value");
        QTest::newRow("data object") << "chart"
                                     << R"({"data":{"x":"a"}})";
        QTest::newRow("data text") << "chart"
                                   << R"({"data":"[]"})";
        QTest::newRow("metadata list") << "chart"
                                       << R"({"metadata":[]})";
        // Record counts must be whole numbers: 3.5, the text "3" and true each throw.
        QTest::newRow("total_records decimal") << "chart"
                                               << R"({"metadata":{"total_records":3.5}})";
        QTest::newRow("total_records text") << "chart"
                                            << R"({"metadata":{"total_records":"3"}})";
        QTest::newRow("filtered_records bool") << "chart"
                                               << R"({"metadata":{"filtered_records":true}})";
        QTest::newRow("entry data object") << "entry"
                                           << R"({"tile":{"data":{}}})";
        QTest::newRow("entry tile list") << "entry"
                                         << R"({"tile":[]})";
        QTest::newRow("entry metadata text") << "entry"
                                             << R"({"tile":{},"metadata":"x"})";
        QTest::newRow("entry data_points decimal")
            << "entry"
            << R"({"tile":{},"metadata":{"data_points":2.5}})";
        QTest::newRow("event tile list") << "event"
                                         << R"({"tile":[1]})";
        QTest::newRow("event chart with data object") << "event"
                                                      << R"({"tiles":[{"data":{}}]})";
        // A tile that passes the data_points check but has data 7 still throws; it is not silently
        // dropped.
        QTest::newRow("event tile kept but broken")
            << "event"
            << R"({"tile":{"data":7,"metadata":{"data_points":3}}})";
    }
    void unreadable() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        const Json json = Json::parse(value.toStdString());
        if (kind == "chart")
            QVERIFY_THROWS_EXCEPTION(DataError, DashboardChartTile::fromJson(json));
        else if (kind == "entry")
            QVERIFY_THROWS_EXCEPTION(DataError, DashboardChartTile::fromDashboardGraph(json));
        else
            QVERIFY_THROWS_EXCEPTION(DataError, jsonChartsToGraph(json));
    }

    // Whole, null and negative counts, and unknown keys, are all accepted without a throw; the
    // datasource stays absent.
    void integerCountsAccepted() {
        const auto tile = DashboardChartTile::fromJson(parsed(
            R"({"metadata":{"total_records":3,"filtered_records":null,"data_points":-1,"x":"y"}})"));
        QCOMPARE(tile.metadata.datasource, std::nullopt);
    }

    void dashboardEntry() {
        // The numeric id 7 is read as the text "7", labels.x wins over x_label, the entry's own
        // metadata wins over the tile's datasource, and the text "4" becomes 4.
        const DashboardChartTile tile = DashboardChartTile::fromDashboardGraph(parsed(
            R"({"id":7,"tile":{"graph_type":"bar","title":"Cash","labels":{"x":"Day"},"x_label":"ignored","y_label":"Amount","data":[{"x":"Mon","y":"4"}],"metadata":{"datasource":"inside"}},"metadata":{"datasource":"QuickBooks"}})"));
        QCOMPARE(tile.id, QStringLiteral("7"));
        QCOMPARE(int(tile.graphType), int(DashboardGraphType::bar));
        QCOMPARE(tile.title, "Cash");
        QCOMPARE(tile.xLabel, "Day");
        QCOMPARE(tile.yLabel, "Amount");
        QCOMPARE(tile.points, (QList<DashboardChartPoint>{{"Mon", 4}}));
        QCOMPARE(tile.metadata.datasource, QStringLiteral("QuickBooks"));

        // An empty entry gives no id and no points, without a throw.
        const DashboardChartTile bare = DashboardChartTile::fromDashboardGraph(parsed("{}"));
        QCOMPARE(bare.id, std::nullopt);
        QVERIFY(bare.points.isEmpty());
    }

    // The single "tile" is kept only when its metadata has a whole-number data_points (1 drops it,
    // 4 keeps it), and it then comes first. "tiles" is used when present; "charts" is read only
    // when "tiles" is missing or null. An object in place of the "tiles" list yields nothing,
    // without a throw.
    void dashEvents_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("charts");
        QTest::newRow("tile with one point left out, tiles kept")
            << R"({"tile":{"title":"T","metadata":{"data_points":1}},"tiles":[{"title":"A"},{"title":"B"}]})"
            << QStringList{"A", "B"};
        QTest::newRow("tile first, then charts")
            << R"({"tile":{"title":"T","metadata":{"data_points":4}},"charts":[{"title":"C"}]})"
            << QStringList{"T", "C"};
        QTest::newRow("tiles an object hides charts")
            << R"({"tiles":{"title":"A"},"charts":[{"title":"C"}]})" << QStringList{};
        QTest::newRow("tiles null counts as missing")
            << R"({"tiles":null,"charts":[{"title":"C"}]})" << QStringList{"C"};
        // Entries in "tiles" skip the data_points check (0 is kept), and entries that are not
        // objects are passed over.
        QTest::newRow("non-objects skipped without data_points test")
            << R"({"tiles":[1,{"title":"A","metadata":{"data_points":0}},"x"]})"
            << QStringList{"A"};
        QTest::newRow("tile with text data_points left out")
            << R"({"tile":{"title":"T","metadata":{"data_points":"5"}}})" << QStringList{};
        QTest::newRow("tile without metadata left out")
            << R"({"tile":{"title":"T"}})" << QStringList{};
        QTest::newRow("empty tile") << R"({"tile":{},"tool_name":"x"})" << QStringList{};
        QTest::newRow("nothing") << "{}" << QStringList{};
    }
    void dashEvents() {
        QFETCH(QString, event);
        QFETCH(QStringList, charts);
        // The event is compared by its chart titles, in order.
        QCOMPARE(titles(jsonChartsToGraph(Json::parse(event.toStdString()))), charts);
    }
};

// Runs with no application object or event loop, so the readers must work without one.
QTEST_APPLESS_MAIN(TestChartRecords)
#include "test_chart_records.moc"
