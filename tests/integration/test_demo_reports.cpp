/*
 * Integration tests for demo reports. Each test gets a fresh fixture with the report routes on a
 * fake clock and a lead token for profile 101, and reports() sums up the served reports as
 * "frequency: tool, tool" through report_rules. One test reads the tools, frequency choices,
 * tenants per source, boards and the options of every dynamic filter. The other creates, edits,
 * test-sends and removes report tools, checks each result in the next load, and checks that
 * clashes answer 409.
 */
#include "core/wembra_ai_handler/reports.h"
#include "features/settings/reports_setup/report_rules.h"
#include "local_service/demo_reports.h"
#include "support/fake_clock.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QTest>

using namespace wembra_ai_handler;

// The local service's reports: its tools and filters as the page reads them, and additions,
// edits (a clash answered 409), removals and test sends that show in the next load.
class TestDemoReports : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeClock m_clock;
    QString m_lead;

    // Each report as "frequency: tool, tool".
    QStringList reports() {
        QStringList out;
        // readReports turns the raw answer into report objects in the order served, and tool names
        // are joined in each report's own tool order.
        for (const Json& report : report_rules::readReports(awaitTask(getMyReports(m_lead)))) {
            QStringList tools;
            for (const Json& tool : report.at("tools"))
                tools.append(json::textForm(tool.at("tool_name")));
            out.append(json::textForm(report.at("frequency")) + ": " + tools.join(", "));
        }
        return out;
    }

private slots:
    void init() {
        addDemoReportRoutes(m_fixture.emplace().service, m_clock);
        m_lead = makeJwt({{"exp", m_clock.seconds() + 3600}, {"user_id", 101}});
    }
    void cleanup() { m_fixture.reset(); }

    void toolsBoardsAndDynamicOptions() {
        // readAvailableTools splits the dereferenced answer into tools, frequency choices and
        // tenants by source.
        const auto read = report_rules::readAvailableTools(*awaitTask(getAvailableTools(m_lead)));
        QVERIFY(read.tools.size() >= 4);
        QCOMPARE(read.frequencyChoices.size(), std::size_t(3));
        const Json& xeroTenants = read.tenantsBySource.at("xero");
        QCOMPARE(xeroTenants.size(), std::size_t(2));
        QVERIFY(!report_rules::readBoards(*awaitTask(getAvailableJiraBoards(m_lead))).empty());
        // Every dynamic filter is served here, the contacts per organisation.
        for (const Json& tool : read.tools) {
            const Json* options = report_rules::filterOptionsOf(tool);
            // Skips tools without filter options, and further down skips any option that is not a
            // dynamic multi-select.
            if (!options)
                continue;
            for (const auto& [key, option] : options->items()) {
                if (report_rules::kindOf(option) != report_rules::FilterKind::dynamicMultiSelect)
                    continue;
                const QString endpoint = json::textForm(option.at("endpoint"));
                // Loads each dynamic option from its own endpoint with the first "xero" tenant's
                // id; it must give at least one choice, and the endpoint is printed on failure.
                const Json loaded = awaitTask(fetchDynamicFilterOptions(
                    endpoint, json::textForm(xeroTenants[0].at("tenant_id")), m_lead));
                QVERIFY2(!report_rules::readDynamicOptions(loaded).empty(), qPrintable(endpoint));
            }
        }
    }

    void changesShowInTheNextLoad() {
        // The starting reports by frequency code: 1 with one tool and 3 with two.
        QCOMPARE(reports(), (QStringList{"1: xero_overdue_invoices",
                                         "3: hubspot_deal_pipeline, xero_cash_summary"}));
        const Json jira =
            Json::parse(R"({"datasource":"atlassian","tool_name":"jira_sprint_summary",
            "parameters":{"board_id":"12","sprint_id":"302","status":["todo"]}})");
        awaitTask(createNewReport(2, Json::array({jira}), m_lead));
        // Creating the same report again is refused with 409, and the new report is listed last
        // with frequency 2.
        const auto again = failureText(createNewReport(2, Json::array({jira}), m_lead));
        QVERIFY(again && again->contains("409"));
        QCOMPARE(reports().last(), "2: jira_sprint_summary");

        // Moving the cash summary onto the daily report; moving the overdue invoices onto the
        // monthly report while it is there too clashes.
        const Json weekly = report_rules::readReports(awaitTask(getMyReports(m_lead))).back();
        const qint64 id = weekly.at("id").get<qint64>();
        // Moves the sprint summary from frequency 2 to frequency 1. The frequency 2 report then
        // drops out of the list, and the tool appears on report 1.
        awaitTask(editReport(id, m_lead, "atlassian", 2, 1, "jira_sprint_summary", jira));
        QCOMPARE(reports(), (QStringList{"1: xero_overdue_invoices, jira_sprint_summary",
                                         "3: hubspot_deal_pipeline, xero_cash_summary"}));
        const Json invoices =
            Json::parse(R"({"datasource":"xero","tool_name":"xero_cash_summary","parameters":{}})");
        // Moving the tool from report 1 to report 3, with the cash summary as its new content, is
        // refused with 409, since report 3 already lists xero_cash_summary.
        const auto clash =
            failureText(editReport(1, m_lead, "atlassian", 1, 3, "jira_sprint_summary", invoices));
        QVERIFY(clash && clash->contains("409"));

        // Report 1 can be test-sent; report 2 stopped existing after the move, so testing it
        // fails.
        awaitTask(testReport(1, m_lead));
        QVERIFY(failureText(testReport(2, m_lead))); // no weekly report any more
        // Removing the sprint summary from report 1 leaves the overdue invoices in place; removing
        // it a second time fails.
        awaitTask(deleteReportTool(1, m_lead, "atlassian", "jira_sprint_summary"));
        QCOMPARE(reports().first(), "1: xero_overdue_invoices");
        QVERIFY(failureText(deleteReportTool(1, m_lead, "atlassian", "jira_sprint_summary")));
    }
};

QTEST_GUILESS_MAIN(TestDemoReports)
#include "test_demo_reports.moc"
