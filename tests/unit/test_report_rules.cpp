/*
 * Tests the report rules: how a report's tool parameters are summarised against the catalogue of
 * available tools, which filter values a tool starts with, how reports flatten into list rows, how
 * a tool entry is built for sending, how server answers are read, and which display names fall
 * back when fields are missing. Every input is JSON text parsed into Json. Dumped results are
 * compared as exact strings, so the order of their members is part of each expectation.
 */
#include "features/settings/reports_setup/report_rules.h"

#include <QTest>

using namespace report_rules;

namespace {

// Wraps Json::parse for the C string literals the tests use.
Json parse(const char* text) {
    return Json::parse(text);
}

// A tool with a filter of each kind, and one of a type the screen does not know.
const char* const kTools = R"([{"datasource":"atlassian","tool_name":"sprint",
  "filter_options":{
    "status":{"type":"multi_select","label":"Status","choices":[
      {"value":"todo","label":"To Do"},{"value":2,"label":"Two"},"not an object"]},
    "priority":{"type":"single_select","label":"Priority","default":"high","choices":[
      {"value":"high","label":"High"}]},
    "assignees":{"type":"dynamic_multi_select","label":"Assignees","endpoint":"/x/"},
    "team":{"type":"dynamic_multi_select"},
    "mood":{"type":"slider","label":"Mood"},
    "broken":"not an object"}}])";

} // namespace

class TestReportRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a report tool as JSON together with the summary it should produce when
    // matched against kTools.
    void filterSummaries_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("summary");
        const auto row = [](const char* label, const char* json, const char* summary) {
            QTest::newRow(label) << QByteArray(json) << QString::fromUtf8(summary);
        };
        // Shared prefix that makes a row match the catalogue's sprint tool. A row built with it
        // only needs to add its parameters.
        const char* const tool = R"("datasource":"atlassian","tool_name":"sprint",)";
        row("no parameters", R"({"datasource":"atlassian","tool_name":"sprint"})", "No filters");
        row("parameters not an object",
            QByteArray(QByteArray("{") + tool + R"("parameters":[1]})").constData(), "No filters");
        // board_id and sprint_id are not filters, so a tool with only these two still counts as
        // having none.
        row("board and sprint only",
            QByteArray(QByteArray("{") + tool + R"("parameters":{"board_id":"1","sprint_id":"2"}})")
                .constData(),
            "No filters");
        // A tool missing from the catalogue has nothing to look its filters up in, so its summary
        // is "No filters".
        row("tool no longer offered",
            R"({"datasource":"atlassian","tool_name":"gone","parameters":{"status":["todo"]}})",
            "No filters");
        // Choice values are compared as text, so "2" matches the choice whose value is the number
        // 2. A value without a matching choice appears as itself, and a choice that is not an
        // object is skipped.
        row("multi labels, unmatched kept, value compared as text",
            QByteArray(QByteArray("{") + tool + R"("parameters":{"status":["todo","2","x"]}})")
                .constData(),
            "Status: To Do, Two, x");
        row("single select unmatched shows the value",
            QByteArray(QByteArray("{") + tool + R"("parameters":{"priority":"urgent"}})")
                .constData(),
            "Priority: urgent");
        // A dynamic filter shows a count with its label in lower case. Parts are joined by " | "
        // in the order of the parameters, which puts assignees before priority here.
        row("dynamic count in lower case",
            QByteArray(QByteArray("{") + tool +
                       R"("parameters":{"assignees":["a","b","c"],"priority":"high"}})")
                .constData(),
            "3 assignees selected | Priority: High");
        row("dynamic without ids adds nothing",
            QByteArray(QByteArray("{") + tool + R"("parameters":{"assignees":[]}})").constData(),
            "No filters");
        // Without a label, the filter's key is used in its place, so team gives "1 team selected".
        row("missing label uses the key",
            QByteArray(QByteArray("{") + tool + R"("parameters":{"team":["a"]}})").constData(),
            "1 team selected");
        // The status parameter here is a single string rather than a list, and it is still
        // summarised. The slider type, the key missing from the catalogue and the option that is
        // not an object are all left out.
        row("unknown type, unknown key and broken option skipped",
            QByteArray(QByteArray("{") + tool +
                       R"("parameters":{"mood":"x","other":"y","broken":"z","status":"todo"}})")
                .constData(),
            "Status: To Do");
    }
    void filterSummaries() {
        QFETCH(QByteArray, row);
        QFETCH(QString, summary);
        QCOMPARE(filterSummary(Json::parse(row.toStdString()), parse(kTools)), summary);
    }

    // Multi and dynamic filters start as empty lists, and a single select starts from its default.
    // The slider and the broken option get no entry.
    void initialValuesTakeOnlySingleSelectDefaults() {
        const Json tools = parse(kTools);
        QCOMPARE(initialFilterValues(tools[0])->dump(),
                 R"({"status":[],"priority":"high","assignees":[],"team":[]})");
        // An empty default starts without a value; a multi select's default is not used.
        const Json other = parse(R"({"filter_options":{
            "a":{"type":"single_select","default":""},
            "b":{"type":"multi_select","default":["x"]},
            "c":{"type":"single_select","default":5}}})");
        // An empty default leaves its key out entirely, a multi select's default is replaced by
        // [], and the number default 5 becomes the text "5".
        QCOMPARE(initialFilterValues(other)->dump(), R"({"b":[],"c":"5"})");
        // A tool with no filter_options, or with filter_options that is not an object, yields no
        // values at all.
        QVERIFY(!initialFilterValues(parse(R"({"tool_name":"plain"})")));
        QVERIFY(!initialFilterValues(parse(R"({"filter_options":[]})")));
    }

    // Each tool of each report becomes its own row, so these four reports with 2, 0, 1 and 1 tools
    // give 4 rows.
    void reportRowsCarryTheirReport() {
        const Json reports = parse(R"([
            {"id":4,"frequency":2,"frequency_label":"Weekly","tools":[
                {"id":"own","tool_name":"a"},{"tool_name":"b"}]},
            {"id":5,"tools":[]},
            {"id":6,"frequency":3,"frequency_label":"Monthly","tools":[{"tool_name":"a"}]},
            {"id":7,"tools":[{"tool_name":"c"}]}])");
        const QList<Json> rows = reportRows(reports);
        QCOMPARE(rows.size(), 4);
        // The report's id overwrites the tool's own "own" id in place, and the frequency fields
        // are added with a leading underscore.
        QCOMPARE(rows[0].dump(),
                 R"({"id":4,"tool_name":"a","_frequency":2,"_frequency_label":"Weekly"})");
        QCOMPARE(rows[2]["_frequency_label"].dump(), R"("Monthly")");
        // The id is appended after tool_name when the tool has none. A missing frequency becomes 0
        // with the label "-".
        QCOMPARE(rows[3].dump(),
                 R"({"tool_name":"c","id":7,"_frequency":0,"_frequency_label":"-"})");
    }

    // Only datasource and tool_name are copied from the tool, so x is dropped. The board and
    // sprint ids become text and come first in the parameters, and empty lists and nulls are left
    // out of the values.
    void toolEntryLeavesOutEmptyValues() {
        const Json tool = parse(R"({"datasource":"atlassian","tool_name":"sprint","x":1})");
        const Json values = parse(R"({"status":[],"priority":"high","assignees":["a"],"n":null})");
        QCOMPARE(buildToolEntry(tool, std::nullopt, parse(R"({"id":12})"), parse(R"({"id":301})"),
                                values)
                     .dump(),
                 R"({"datasource":"atlassian","tool_name":"sprint","parameters":)"
                 R"({"board_id":"12","sprint_id":"301","priority":"high","assignees":["a"]}})");
        // From the tenant, only tenant_id is taken, and it is added after the parameters;
        // parameters stays as an empty object even when there are no values.
        QCOMPARE(
            buildToolEntry(tool, parse(R"({"tenant_id":77,"tenant_name":"T"})"), std::nullopt,
                           std::nullopt, Json::object())
                .dump(),
            R"({"datasource":"atlassian","tool_name":"sprint","parameters":{},"tenant_id":77})");
    }

    void answersAreReadAsDescribed() {
        // Reports are read only from a "data" list: a "reports" object or a missing answer gives
        // none.
        QCOMPARE(readReports(parse(R"({"data":[{"id":1}]})")).size(), std::size_t(1));
        QCOMPARE(readReports(parse(R"({"reports":{"id":1}})")).size(), std::size_t(0));
        QCOMPARE(readReports(std::nullopt).size(), std::size_t(0));
        QCOMPARE(readBoards(parse(R"({"available_boards":[{"id":1}]})")).size(), std::size_t(1));
        // Entries that are not objects are dropped from the users list, and a users value that is
        // not a list gives nothing.
        QCOMPARE(readDynamicOptions(parse(R"({"users":[{"id":1},2],"more":[]})")).dump(),
                 R"([{"id":1}])");
        QCOMPARE(readDynamicOptions(parse(R"({"users":{"id":1}})")).size(), std::size_t(0));
        QCOMPARE(readDynamicOptions(parse("{}")).size(), std::size_t(0));
        // Connected tenants keep only sources whose value is a list, and within each list only
        // object entries. Frequency choices keep only objects as well.
        const AvailableTools read = readAvailableTools(parse(R"({"available_tools":[{"a":1}],
            "connected_tenants":{"xero":[{"tenant_id":"t"},"skip"],"bad":"x"},
            "frequency_choices":[{"value":1,"label":"Daily"},3]})"));
        QCOMPARE(read.tenantsBySource.dump(), R"({"xero":[{"tenant_id":"t"}]})");
        QCOMPARE(read.frequencyChoices.size(), std::size_t(1));
        QCOMPARE(readAvailableTools(parse("{}")).tools.size(), std::size_t(0));
    }

    void labels() {
        // A board's name falls back from board_name to display, then to the id as text, then to
        // "Board".
        QCOMPARE(boardDisplayName(parse(R"({"board_name":"B","id":1})")), "B");
        QCOMPARE(boardDisplayName(parse(R"({"display":"D"})")), "D");
        QCOMPARE(boardDisplayName(parse(R"({"id":12})")), "12");
        QCOMPARE(boardDisplayName(parse("{}")), "Board");
        // A tool's name falls back from tool_name to "Tool".
        QCOMPARE(toolDisplayName(parse(R"({"tool_name":"n"})")), "n");
        QCOMPARE(toolDisplayName(parse("{}")), "Tool");
    }
};

QTEST_GUILESS_MAIN(TestReportRules)
#include "test_report_rules.moc"
