#include "components/filter_chip.h"
#include "components/outlined_box.h"
#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/suggestion_list.h"
#include "core/plain_tool_tip.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/reports_setup/report_filter_controls.h"
#include "features/settings/reports_setup/report_form_tab.h"
#include "features/settings/reports_setup/report_list_tab.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "reports_setup_data.h"
#include "support/people_fixture.h"
#include "support/screen_checks.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

const QString kApi = QStringLiteral("/api/v1/account/reports/");
const QString kTools = kApi + "available-tools/";
const QString kReports = kApi + "my-reports/";
const QString kBoards = kApi + "atlassian/boards-and-sprints/";
const QString kConfig = kApi + "config/";
const QString kTest = kApi + "test/";
const QString kAssignees = QStringLiteral("/api/v1/f/assignees/");
const QString kContacts = QStringLiteral("/api/v1/f/contacts/");
const QString kGroups = QStringLiteral("/api/v1/f/groups/");

const char* const kSources = R"({"atlassian":{},"xero":{},"google_drive":{}})";

Json parse(const char* text) {
    return Json::parse(text);
}

Json toolNamed(const ReportsSetupPage& page, const char* name) {
    for (const Json& tool : page.availableTools()) {
        if (tool.value("tool_name", "") == name)
            return tool;
    }
    qFatal("no such tool");
}

QString tenantOf(const RecordedRequest& request) {
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("tenant_id");
}

} // namespace

// The report setup page: its loads, the choices and what they reset, the filters, adding,
// editing, removing and test-sending.
class TestReportsSetupPage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;
    QPointer<ReportsSetupPage> m_page;
    int m_contactsDelay = 0;

    ReportsSetupPage* open(const char* sources = kSources) {
        m_f->signIn(10, sources);
        m_page = new ReportsSetupPage(*m_f->auth, m_f->router, m_f->window.get());
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->setContentsMargins(0, 0, 0, 0);
        m_f->window->layout()->addWidget(m_page);
        m_f->window->resize(1100, 900);
        m_f->window->show();
        if (!QTest::qWaitForWindowExposed(m_f->window.get()))
            qFatal("the window did not show");
        if (!QTest::qWaitFor([this] { return settled(); }, 5000))
            qFatal("the page did not load");
        return m_page;
    }
    bool settled() const {
        return !m_page->isLoading() && !m_page->reportsLoading() &&
               std::none_of(m_page->dynamicLoading().begin(), m_page->dynamicLoading().end(),
                            [](bool loading) { return loading; });
    }
    void serve() {
        FakeService& s = m_f->service;
        s.on("GET", kTools, ScriptedResponse::json(200, kToolAnswer));
        s.on("GET", kReports, ScriptedResponse::json(200, kReportAnswer));
        s.on("GET", kBoards, ScriptedResponse::json(200, kBoardAnswer));
        s.on("GET", kAssignees,
             ScriptedResponse::json(
                 200, R"({"people":[{"id":"a1","name":"Lena Marsh"},{"id":"a2","name":"Omar Reyes"},
                                    {"id":"a3","name":"Ines Duarte"}]})"));
        s.on("GET", kContacts, [this](const RecordedRequest& request) {
            ScriptedResponse r = ScriptedResponse::json(
                200, tenantOf(request) == "t1" ? R"({"contacts":[{"id":"c1","name":"Kauri"}]})"
                                               : R"({"contacts":[{"id":"c2","name":"Bayview"}]})");
            r.delayMs = tenantOf(request) == "t1" ? m_contactsDelay : 0;
            return r;
        });
        s.on("GET", kGroups, ScriptedResponse::json(500, "{}"));
        s.on("POST", kConfig, ScriptedResponse::json(200, R"({"server_message":"Added."})"));
        s.on("PUT", kConfig + "1/", ScriptedResponse::json(200, "{}"));
        s.on("DELETE", kConfig + "1/", ScriptedResponse::json(200, "{}"));
        s.on("POST", kTest, ScriptedResponse::json(200, "{}"));
    }
    // The Jira path: source, first board, its second sprint, the filtered tool and a frequency.
    void chooseJira() {
        m_page->onSourceChanged("atlassian");
        QTRY_VERIFY(settled());
        m_page->onJiraBoardChanged(m_page->jiraBoards()[0]);
        m_page->onSprintChanged(m_page->sprints()[1]);
        awaitTask(m_page->onToolChanged(toolNamed(*m_page, "sprint")));
        m_page->setFilterValue("status", parse(R"(["todo"])"));
        m_page->setFilterValue("assignees", parse(R"(["a2"])"));
        m_page->onFrequencyChanged(2);
    }
    void chooseXero() {
        m_page->onSourceChanged("xero");
        m_page->onTenantChanged(m_page->sourceTenants()[0]);
        awaitTask(m_page->onToolChanged(toolNamed(*m_page, "invoices")));
        m_page->setFilterValue("days", "60");
        m_page->setFilterValue("contacts", parse(R"(["c1"])"));
        m_page->onFrequencyChanged(1);
    }
    // The choices still held, by name.
    QStringList held() const {
        QStringList out;
        const auto add = [&out](bool set, const char* name) {
            if (set)
                out.append(name);
        };
        add(m_page->selectedSource().has_value(), "source");
        add(m_page->selectedBoard().has_value(), "board");
        add(m_page->selectedSprint().has_value(), "sprint");
        add(m_page->selectedTenant().has_value(), "tenant");
        add(!m_page->sourceTools().empty(), "tools");
        add(m_page->selectedTool().has_value(), "tool");
        add(m_page->selectedFrequency().has_value(), "frequency");
        const Json& values = m_page->filterValues();
        add(values.value("status", Json()) == parse(R"(["todo"])") ||
                values.value("days", Json()) == "60",
            "select filter");
        add(values.value("assignees", Json()) == parse(R"(["a2"])") ||
                values.value("contacts", Json()) == parse(R"(["c1"])"),
            "dynamic filter");
        add(!m_page->dynamicOptions().empty(), "options");
        return out;
    }

private slots:
    void init() {
        m_f = std::make_unique<PeopleFixture>();
        m_contactsDelay = 0;
        serve();
    }
    void cleanup() { m_f.reset(); }

    void opensWithToolsThenReports() {
        open();
        const QList<RecordedRequest>& sent = m_f->service.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].path, kTools);
        QCOMPARE(sent[1].path, kReports);
        QCOMPARE(m_page->connectedSources(), QStringList({"atlassian", "xero", "google_drive"}));
        SearchableDropDown* source = m_page->formTab()->sourceField();
        QVERIFY(source->isEnabled());
        QCOMPARE(source->count(), 3);
        source->setCurrentIndex(2);
        QCOMPARE(source->currentText(), "Google Drive");
        QCOMPARE(m_page->tabBar()->tabText(0), "Create Report");
        QCOMPARE(m_page->tabBar()->tabText(1), "View Reports");
        QCOMPARE(m_page->frequencyChoices().size(), std::size_t(2));
        QCOMPARE(m_page->reports().size(), std::size_t(2));
        QVERIFY(!m_page->formTab()->toolField()->isEnabled());
        QVERIFY(!m_page->formTab()->frequencyField()->isEnabled());
        QVERIFY(!m_page->formTab()->submitButton()->isActive());
    }

    void withoutSourcesTheSourceIsDisabled() {
        open("{}");
        QVERIFY(m_page->connectedSources().isEmpty());
        QVERIFY(!m_page->formTab()->sourceField()->isEnabled());
    }

    // What each choice resets, from a fully chosen form.
    void choiceResets_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("kept");
        const QStringList jira = {"source",    "board",         "sprint",         "tools",  "tool",
                                  "frequency", "select filter", "dynamic filter", "options"};
        QTest::newRow("same source resets nothing") << "jira"
                                                    << "same source" << jira;
        QTest::newRow("other source") << "jira"
                                      << "other source" << QStringList{"source", "tools"};
        QTest::newRow("board keeps the tool list")
            << "jira"
            << "board" << QStringList{"source", "board", "tools"};
        QTest::newRow("sprint keeps the tool list")
            << "jira"
            << "sprint" << QStringList{"source", "board", "sprint", "tools"};
        QTest::newRow("tenant keeps the tool and its select filters")
            << "xero"
            << "tenant" << QStringList{"source", "tenant", "tools", "tool", "select filter"};
        QTest::newRow("tool clears frequency and filters")
            << "xero"
            << "tool" << QStringList{"source", "tenant", "tools", "tool"};
        QTest::newRow("frequency resets nothing")
            << "xero"
            << "frequency"
            << QStringList{"source",    "tenant",        "tools",          "tool",
                           "frequency", "select filter", "dynamic filter", "options"};
    }
    void choiceResets() {
        QFETCH(QString, path);
        QFETCH(QString, choice);
        QFETCH(QStringList, kept);
        open();
        if (path == "jira")
            chooseJira();
        else
            chooseXero();
        QTRY_VERIFY(settled());
        m_f->service.clearRequests();
        if (choice == "same source")
            m_page->onSourceChanged("atlassian");
        else if (choice == "other source")
            m_page->onSourceChanged("xero");
        else if (choice == "board")
            m_page->onJiraBoardChanged(m_page->jiraBoards()[1]);
        else if (choice == "sprint")
            m_page->onSprintChanged(m_page->sprints()[0]);
        else if (choice == "tenant")
            m_page->onTenantChanged(m_page->sourceTenants()[1]);
        else if (choice == "tool")
            (void)m_page->onToolChanged(toolNamed(*m_page, "invoices"));
        else
            m_page->onFrequencyChanged(2);
        QCOMPARE(held(), kept);
        QCOMPARE(m_page->editingRow().has_value(), false);
        if (choice == "tenant") {
            // Its dynamic selections are emptied and reloaded for the new tenant.
            QCOMPARE(m_page->filterValues().at("contacts").dump(), "[]");
            QTRY_VERIFY(!m_f->service.requestsTo(kContacts).isEmpty());
            QCOMPARE(tenantOf(m_f->service.requestsTo(kContacts).first()), "t2");
        }
        if (choice == "same source")
            QVERIFY(m_f->service.requests().isEmpty());
        QTRY_VERIFY(settled());
    }

    void filterDefaults() {
        open();
        m_page->onSourceChanged("atlassian");
        QTRY_VERIFY(settled());
        awaitTask(m_page->onToolChanged(toolNamed(*m_page, "sprint")));
        QCOMPARE(m_page->filterValues().dump(), R"({"status":[],"priority":"all","assignees":[]})");
        // Chips pressed by the user take room for their tick.
        auto* status = qobject_cast<MultiSelectFilter*>(m_page->filterControl("status"));
        QTest::mouseClick(status->chips()[0], Qt::LeftButton);
        QTest::mouseClick(status->chips()[2], Qt::LeftButton);
        QCOMPARE(m_page->filterValues().at("status").dump(), R"(["todo","done"])");
        for (FilterChip* chip : status->chips())
            QTRY_COMPARE(chip->width(), chip->sizeHint().width());
        m_page->setFilterValue("priority", "high");
        m_page->initFilterDefaults();
        QCOMPARE(m_page->filterValues().at("priority").dump(), R"("all")");
        // A tool without filters starts with none and shows no filter controls.
        awaitTask(m_page->onToolChanged(toolNamed(*m_page, "plain")));
        QCOMPARE(m_page->filterValues().dump(), "{}");
        QVERIFY(!m_page->filterControl("status"));
        QVERIFY(!m_page->formTab()->filterArea()->isVisible());
    }

    // One load after another, each filter's options, error or refusal in its own control; a
    // round begun for the previous tenant is dropped when its answer comes late.
    void dynamicLoads() {
        open();
        m_page->onSourceChanged("xero");
        m_page->onTenantChanged(m_page->sourceTenants()[0]);
        m_contactsDelay = 300;
        QCoro::Task<> first = m_page->onToolChanged(toolNamed(*m_page, "invoices"));
        QTRY_COMPARE(m_f->service.requestsTo(kContacts).size(), 1);
        QCOMPARE(m_page->dynamicLoading().value("contacts"), true);
        QVERIFY(m_f->service.requestsTo(kGroups).isEmpty()); // not before contacts is done
        QCOMPARE(m_f->service.requestsTo(kContacts).first().query,
                 QByteArray("active=1&tenant_id=t1"));
        auto* contacts = qobject_cast<DynamicSelectFilter*>(m_page->filterControl("contacts"));
        QVERIFY(contacts && contacts->loadingBox()->isVisible());

        m_page->onTenantChanged(m_page->sourceTenants()[1]);
        awaitTask(std::move(first)); // the late answer for the first tenant has arrived
        QTRY_VERIFY(settled());
        QCOMPARE(m_page->dynamicOptions().at("contacts").dump(),
                 R"([{"id":"c2","name":"Bayview"}])");
        QCOMPARE(m_f->service.requestsTo(kGroups).size(), 1); // the first round stopped
        QCOMPARE(tenantOf(m_f->service.requestsTo(kGroups).first()), "t2");
        QCOMPARE(m_page->dynamicErrors().value("groups"), "Could not load groups");
        QCOMPARE(m_page->dynamicErrors().value("outside"), "Could not load Outside");
        QVERIFY(!m_page->dynamicErrors().contains("contacts"));
        for (const RecordedRequest& r : m_f->service.requests())
            QVERIFY2(!r.path.contains("evil"), qPrintable(r.path));
        auto* outside = qobject_cast<DynamicSelectFilter*>(m_page->filterControl("outside"));
        QVERIFY(outside->errorBox()->isVisible());
        QCOMPARE(outside->errorBox()->errorText(), "Could not load Outside");

        // Choosing offers the unselected options; a chosen id shows as a chip by its name.
        contacts = qobject_cast<DynamicSelectFilter*>(m_page->filterControl("contacts"));
        QCOMPARE(contacts->searchField()->placeholderText(), "All Contacts");
        QCOMPARE(contacts->offeredNames(), QStringList{"Bayview"});
        contacts->chooseOption("c2");
        contacts->chooseOption("c2");
        QCOMPARE(m_page->filterValues().at("contacts").dump(), R"(["c2"])");
        QCOMPARE(contacts->offeredNames(), QStringList());
        QCOMPARE(contacts->chips().size(), 1);
        QCOMPARE(contacts->chips().first()->text(), "Bayview");
        QCOMPARE(contacts->searchField()->placeholderText(), "Search contacts...");
        // An id whose option is not loaded shows as the id.
        m_page->setFilterValue("contacts", parse(R"(["c2","c9"])"));
        QCOMPARE(contacts->chips().last()->text(), "c9");
    }

    void reportListRowsAndTestButtons() {
        open();
        m_page->tabBar()->setCurrentIndex(1);
        ReportListTab* list = m_page->listTab();
        ReportRowsModel* rows = list->table()->rows();
        QCOMPARE(rows->rowCount(), 2);
        const auto cell = [rows](int row, int column) {
            return rows->data(rows->index(row, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(cell(0, ReportRowsModel::source), "Jira");
        QCOMPARE(cell(0, ReportRowsModel::tenant), QString::fromUtf8("\u2014"));
        QCOMPARE(cell(0, ReportRowsModel::filters),
                 "Status: To Do, Done | Priority: urgent | 2 assignees selected");
        QCOMPARE(rows->data(rows->index(0, ReportRowsModel::filters), Qt::ToolTipRole).toString(),
                 plainToolTip(cell(0, ReportRowsModel::filters)));
        QCOMPARE(cell(0, ReportRowsModel::frequency), "Daily");
        QCOMPARE(cell(1, ReportRowsModel::source), "-");
        QCOMPARE(cell(1, ReportRowsModel::tool), "loose");
        QCOMPARE(cell(1, ReportRowsModel::filters), "No filters");
        // The report without tools has no row but its own test button.
        QCOMPARE(list->testButtons().size(), 2);
        QCOMPARE(list->testButtons()[0]->text(), "Test Daily");
        QCOMPARE(list->testButtons()[1]->text(), "Test Report");
        QCOMPARE(list->testButtons()[0]->width(), 180);
        QCOMPARE(list->shownBody(), list->table());
    }

    // Every column is as wide as its texts: headings and company names whole, at the starting
    // size and maximised; only the filter summary may be cut (and it says so in its tooltip).
    void reportColumnsHoldTheirTexts_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("starting size") << QSize(1000, 800);
        QTest::newRow("maximised") << QSize(1600, 1000);
    }
    void reportColumnsHoldTheirTexts() {
        QFETCH(QSize, window);
        m_f->service.on("GET", kReports, ScriptedResponse::json(200, kTwoCompaniesAnswer));
        open();
        m_f->window->resize(window);
        m_page->tabBar()->setCurrentIndex(1);
        ReportTableView* table = m_page->listTab()->table();
        QTRY_VERIFY(table->isVisible());
        const ReportRowsModel* rows = table->rows();
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(screen_checks::cutTexts(m_f->window.get()), QStringList());
        const QFontMetrics metrics(darkTheme().text.bodyMedium);
        for (int row = 0; row < rows->rowCount(); ++row) {
            for (int column : {ReportRowsModel::source, ReportRowsModel::tool,
                               ReportRowsModel::tenant, ReportRowsModel::frequency}) {
                const QString text = rows->index(row, column).data().toString();
                // The text's lines at its column's width (less the gap) fit in the row.
                const QRect needed = metrics.boundingRect(
                    QRect(0, 0, table->columnWidth(column) - 16, 1000), Qt::TextWordWrap, text);
                QVERIFY2(needed.width() <= table->columnWidth(column) - 16 &&
                             needed.height() <= table->rowHeight(row),
                         qPrintable(text));
            }
        }
        QCOMPARE(rows->index(0, ReportRowsModel::tenant).data().toString(),
                 QString("Harbour Joinery (NZ)"));
        QVERIFY(table->columnWidth(ReportRowsModel::filters) <= 180 + 18);
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        screenshot(m_f->window.get(), QStringLiteral("report_columns_") + QTest::currentDataTag());
    }

    void emptyToolsStillHaveTestButtons() {
        m_f->service.on("GET", kReports,
                        ScriptedResponse::json(
                            200, R"({"data":[{"id":4,"frequency":2,"frequency_label":"Weekly",
                                              "tools":[]}]})"));
        open();
        ReportListTab* list = m_page->listTab();
        QCOMPARE(list->shownBody(), list->emptyLabel());
        QCOMPARE(list->emptyLabel()->text(), "No reports have been created yet.");
        QCOMPARE(list->testButtons().size(), 1);
        QCOMPARE(list->testButtons()[0]->text(), "Test Weekly");
        // A 404 empties the list and its buttons.
        m_f->service.on("GET", kReports, ScriptedResponse::json(404, "{}"));
        awaitTask(m_page->fetchReports());
        QVERIFY(list->testButtons().isEmpty());
    }

    void removalReloadsAndTestDoesNot() {
        open();
        m_f->service.clearRequests();
        m_page->listTab()->table()->press(0, ReportRowDelegate::Action::remove);
        QTRY_VERIFY(!m_f->service.requestsTo(kConfig + "1/").isEmpty());
        QTRY_COMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                        {"Success", "Tool removed successfully."}}));
        const RecordedRequest removal = m_f->service.requestsTo(kConfig + "1/").first();
        QCOMPARE(removal.method, QByteArray("DELETE"));
        QCOMPARE(removal.body, QByteArray(R"({"datasource":"atlassian","tool_name":"sprint"})"));
        QTRY_COMPARE(m_f->service.requestsTo(kReports).size(), 1);
        QTRY_VERIFY(settled());

        m_f->service.clearRequests();
        m_page->listTab()->testButtons()[1]->click();
        QTRY_COMPARE(m_f->service.requestsTo(kTest).size(), 1);
        QCOMPARE(m_f->service.requestsTo(kTest).first().body, QByteArray(R"({"frequency":2})"));
        QTRY_VERIFY(!m_page->isLoading());
        QCOMPARE(m_f->popups().last().first, "Report Sent");
        QCOMPARE(m_f->popups().last().second,
                 "Test report email sent. Please check your spam, if you cannot find it.");
        QVERIFY(m_f->service.requestsTo(kReports).isEmpty());
    }

    void keyboardRunsTheRowButtons() {
        open();
        m_page->tabBar()->setCurrentIndex(1);
        ReportTableView* table = m_page->listTab()->table();
        table->setCurrentIndex(table->rows()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Delete);
        QTRY_COMPARE(m_f->service.requestsTo(kConfig + "1/").size(), 1);
        QTRY_VERIFY(settled());
        table->setCurrentIndex(table->rows()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_VERIFY(m_page->editingRow().has_value());
        QTRY_VERIFY(settled());
    }

    // Each row's Edit and Remove are the accessible children of its last cell, pressed there as
    // a click would; the row's menu (Shift+F10) offers both.
    void rowButtonsWithoutTheMouse_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("button"); // 0 edit, 1 remove
        QTest::newRow("accessible edit") << "accessible" << 0;
        QTest::newRow("accessible remove") << "accessible" << 1;
        QTest::newRow("menu edit") << "menu" << 0;
        QTest::newRow("menu remove") << "menu" << 1;
    }
    void rowButtonsWithoutTheMouse() {
        QFETCH(QString, way);
        QFETCH(int, button);
        open();
        m_page->tabBar()->setCurrentIndex(1);
        ReportTableView* table = m_page->listTab()->table();
        QTRY_VERIFY(table->isVisible());
        m_f->service.clearRequests();
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
        QCOMPARE(view->role(), QAccessible::Table);
        const int columns = table->rows()->columnCount();
        // Counted as the table's own events name them: the corner, the headings, then each row
        // with its heading first.
        QCOMPARE(view->childCount(), (table->rows()->rowCount() + 1) * (columns + 1));
        QCOMPARE(view->child(1)->role(), QAccessible::ColumnHeader);
        QCOMPARE(view->child(1)->text(QAccessible::Name), QString("Source"));
        QCOMPARE(view->child(columns)->text(QAccessible::Name), QString("Actions"));
        QAccessibleInterface* source = view->child(columns + 2);
        QCOMPARE(source->role(), QAccessible::Cell);
        QCOMPARE(source->text(QAccessible::Name), table->rows()->index(0, 0).data().toString());
        QCOMPARE(view->indexOfChild(source), columns + 2);
        QAccessibleInterface* actions = view->child(2 * (columns + 1) - 1);
        QCOMPARE(actions->text(QAccessible::Name), QString("Actions"));
        QCOMPARE(actions->childCount(), 2);
        QCOMPARE(actions->child(0)->text(QAccessible::Name), QString("Edit tool"));
        QCOMPARE(actions->child(1)->text(QAccessible::Name), QString("Remove tool"));
        QCOMPARE(actions->child(1)->role(), QAccessible::Button);
        if (way == u"accessible") {
            actions->child(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        } else {
            table->setFocus(Qt::TabFocusReason);
            table->setCurrentIndex(table->rows()->index(0, 0));
            QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
            QWidget* entry = QApplication::focusWidget();
            QCOMPARE(entry->accessibleName(), QString("Edit tool"));
            if (button == 1)
                QTest::keyClick(entry, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        if (button == 0) {
            QTRY_VERIFY(m_page->editingRow().has_value());
            QCOMPARE(m_page->editingRow()->value("tool_name", ""), "sprint");
        } else {
            QTRY_COMPARE(m_f->service.requestsTo(kConfig + "1/").size(), 1);
            QCOMPARE(m_f->service.requestsTo(kConfig + "1/").first().method, QByteArray("DELETE"));
        }
        QTRY_VERIFY(settled());
    }

    // A dynamic filter's options open in the window, under the field: screen readers find them
    // there and can take one; the keyboard goes Down to one and takes it with Enter.
    void dynamicOptionsAreReachable() {
        open();
        m_page->onSourceChanged("atlassian");
        QTRY_VERIFY(settled());
        m_page->onJiraBoardChanged(m_page->jiraBoards()[0]);
        m_page->onSprintChanged(m_page->sprints()[1]);
        awaitTask(m_page->onToolChanged(toolNamed(*m_page, "sprint")));
        QTRY_VERIFY(settled());
        auto* assignees = qobject_cast<DynamicSelectFilter*>(m_page->filterControl("assignees"));
        QVERIFY(assignees);
        QLineEdit* field = assignees->searchField();
        m_page->formTab()->scrollArea()->ensureWidgetVisible(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(assignees->suggestions()->view());
        QAbstractItemView* list = assignees->suggestions()->view();
        QVERIFY(!list->isWindow()); // in the window, not a popup window of its own
        QCOMPARE(list->window(), m_f->window.get());
        const QRect box(assignees->searchBox()->mapTo(m_f->window.get(), QPoint()),
                        assignees->searchBox()->size());
        const QRect shown(list->mapTo(m_f->window.get(), QPoint()), list->size());
        QVERIFY(shown.top() >= box.bottom() || shown.bottom() <= box.top());
        QVERIFY(shown.width() <= 400 && shown.height() <= 200);

        QAccessibleInterface* options = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* parent = options->parent();
        while (parent && parent->object() != m_f->window.get())
            parent = parent->parent();
        QVERIFY(parent); // part of the window's tree
        QCOMPARE(options->role(), QAccessible::List);
        QCOMPARE(options->childCount(), 3);
        QStringList names;
        for (int i = 0; i < options->childCount(); ++i)
            names.append(options->child(i)->text(QAccessible::Name));
        QCOMPARE(names, (QStringList{"Lena Marsh", "Omar Reyes", "Ines Duarte"}));
        options->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_page->filterValues().at("assignees").dump(), R"(["a2"])");
        QVERIFY(!assignees->suggestions()->isOpen());

        // Typed: the matches only; Down and Enter take the first.
        assignees = qobject_cast<DynamicSelectFilter*>(m_page->filterControl("assignees"));
        field = assignees->searchField();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "ma");
        QTRY_VERIFY(assignees->suggestions()->view());
        QCOMPARE(assignees->suggestions()->options(), QStringList{"Lena Marsh"});
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_page->filterValues().at("assignees").dump(), R"(["a2","a1"])");
        assignees = qobject_cast<DynamicSelectFilter*>(m_page->filterControl("assignees"));
        QCOMPARE(assignees->searchField()->text(), QString());
        // Escape closes the list and leaves the page where it is.
        QTest::keyClicks(assignees->searchField(), "i");
        QTRY_VERIFY(assignees->suggestions()->isOpen());
        QTest::keyClick(assignees->searchField(), Qt::Key_Escape);
        QVERIFY(!assignees->suggestions()->isOpen());
    }

    void failedRemovalAndTest_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("removal refused") << "remove"
                                         << "Removal Failed";
        QTest::newRow("id not an integer") << "remove text id"
                                           << "Removal Failed";
        QTest::newRow("test refused") << "test"
                                      << "Test Report Failed";
    }
    void failedRemovalAndTest() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        m_f->service.on("DELETE", kConfig + "1/", ScriptedResponse::json(500, "{}"));
        m_f->service.on("POST", kTest, ScriptedResponse::json(404, "{}"));
        open();
        m_f->service.clearRequests();
        if (action == "test") {
            awaitTask(m_page->onTestReport(1));
        } else {
            Json row = m_page->listTab()->table()->rows()->row(0);
            if (action == "remove text id")
                row["id"] = "1";
            awaitTask(m_page->onDeleteTool(row));
            if (action == "remove text id")
                QVERIFY(m_f->service.requestsTo(kConfig + "1/").isEmpty());
        }
        QCOMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, title);
        QVERIFY(m_f->service.requestsTo(kReports).isEmpty());
        QVERIFY(!m_page->isLoading());
    }

    void addingSendsTheToolEntryAndKeepsThePath() {
        open();
        chooseJira();
        QTRY_VERIFY(settled());
        m_f->service.clearRequests();
        QVERIFY(m_page->formTab()->submitButton()->isActive());
        m_page->formTab()->submitButton()->click();
        QTRY_COMPARE(m_f->service.requestsTo(kConfig).size(), 1);
        QCOMPARE(m_f->service.requestsTo(kConfig).first().body,
                 QByteArray(R"({"frequency":2,"enabled":true,"tools":[{"datasource":"atlassian",)"
                            R"("tool_name":"sprint","parameters":{"board_id":"12",)"
                            R"("sprint_id":"302","status":["todo"],"priority":"all",)"
                            R"("assignees":["a2"]}}]})"));
        QTRY_VERIFY(settled());
        QCOMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{{"Success", "Added."}}));
        QCOMPARE(held(), (QStringList{"source", "board", "sprint", "tools"}));
        QCOMPARE(m_f->service.requestsTo(kReports).size(), 1);
    }

    // The answers to adding and saving, conflicts included.
    void answers_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("add 409") << false << 409 << QByteArray("{}") << "Report Failed"
                                 << "This tool already exists on the selected report.";
        QTest::newRow("add 500") << false << 500 << QByteArray("{}") << "Report Failed"
                                 << "Failed to create report. Please contact your administrator.";
        QTest::newRow("add 404 is success") << false << 404 << QByteArray() << "Success"
                                            << "Tool added to report.";
        QTest::newRow("edit 409") << true << 409 << QByteArray(R"({"server_message":"dup"})")
                                  << "Report Edit Failed"
                                  << "A report with these settings already exists.";
        QTest::newRow("edit 400 holding 409")
            << true << 400 << QByteArray(R"({"server_message":"code 4091"})")
            << "Report Edit Failed"
            << "A report with these settings already exists.";
        QTest::newRow("edit 403") << true << 403 << QByteArray("{}") << "Report Edit Failed"
                                  << "Failed to update report. Please try again or contact your "
                                     "administrator.";
        QTest::newRow("edit 200") << true << 200 << QByteArray("{}") << "Success"
                                  << "Report updated.";
    }
    void answers() {
        QFETCH(bool, edit);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        m_f->service.on(edit ? "PUT" : "POST", edit ? kConfig + "1/" : kConfig,
                        ScriptedResponse::json(status, body));
        open();
        m_f->service.clearRequests();
        if (edit) {
            awaitTask(m_page->startEditing(m_page->listTab()->table()->rows()->row(0)));
            awaitTask(m_page->onEditReportPressed());
        } else {
            chooseXero();
            QTRY_VERIFY(settled());
            awaitTask(m_page->onCreateReportPressed());
        }
        QCOMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{{title, message}}));
        const bool success = title == "Success";
        QCOMPARE(m_page->editingRow().has_value(), edit && !success);
        QCOMPARE(m_page->tabBar()->currentIndex(), edit && success ? 1 : 0);
        QTRY_VERIFY(settled());
        QCOMPARE(m_f->service.requestsTo(kReports).size(), success ? 1 : 0);
    }

    void editingFillsTheFormFromTheRow() {
        open();
        m_f->service.clearRequests();
        m_page->listTab()->table()->press(0, ReportRowDelegate::Action::edit);
        QTRY_VERIFY(m_page->editingRow() && settled() && !m_page->sprints().empty());
        QCOMPARE(m_page->tabBar()->currentIndex(), 0);
        QCOMPARE(m_page->tabBar()->tabText(0), "Edit Report");
        QCOMPARE(m_page->formTab()->heading()->text(), "Edit report");
        QCOMPARE(m_page->selectedSource(), "atlassian");
        QCOMPARE(
            m_page->selectedBoard()->dump(),
            R"({"id":12,"name":"Floor","sprints":[{"id":301,"name":"S14"},{"id":302,"name":"S15"}]})");
        QCOMPARE(m_page->selectedSprint()->dump(), R"({"id":302,"name":"S15"})");
        QCOMPARE(m_page->selectedFrequency(), 1);
        QCOMPARE(m_page->filterValues().dump(),
                 R"({"status":["todo","done"],"priority":"urgent","assignees":["a1","zz"]})");
        // The unmatched single select shows nothing but is still sent.
        auto* priority = qobject_cast<SingleSelectFilter*>(m_page->filterControl("priority"));
        QCOMPARE(priority->field()->currentIndex(), -1);
        auto* status = qobject_cast<MultiSelectFilter*>(m_page->filterControl("status"));
        QCOMPARE(status->chips()[0]->isChecked(), true);
        QCOMPARE(status->chips()[1]->isChecked(), false);
        QVERIFY(!status->allLabel()->isVisible());
        // A selected chip makes room for its tick.
        for (FilterChip* chip : status->chips())
            QTRY_COMPARE(chip->width(), chip->sizeHint().width());
        QVERIFY(m_page->formTab()->cancelButton()->isVisible());
        QCOMPARE(m_page->formTab()->submitButton()->text(), "Save changes");

        m_page->onFrequencyChanged(2);
        awaitTask(m_page->onEditReportPressed());
        QCOMPARE(m_f->service.requestsTo(kConfig + "1/").first().body,
                 QByteArray(R"({"frequency":1,"datasource":"atlassian","tool_name":"sprint",)"
                            R"("new_frequency":2,"updated_tool":{"datasource":"atlassian",)"
                            R"("tool_name":"sprint","parameters":{"board_id":"12",)"
                            R"("sprint_id":"302","status":["todo","done"],"priority":"urgent",)"
                            R"("assignees":["a1","zz"]}}})"));
        QVERIFY(!m_page->editingRow());
        QCOMPARE(m_page->tabBar()->tabText(0), "Create Report");
    }

    void editingARowWhoseToolIsGone() {
        open();
        const Json row = m_page->listTab()->table()->rows()->row(1); // "loose": no source
        awaitTask(m_page->startEditing(row));
        QVERIFY(!m_page->selectedTool());
        QVERIFY(m_page->formTab()->submitButton()->isActive()); // the row's frequency
        awaitTask(m_page->onEditReportPressed());
        QVERIFY(m_f->service.requestsTo(kConfig + "1/").isEmpty());
        m_page->formTab()->cancelButton()->click();
        QVERIFY(!m_page->editingRow());
        QCOMPARE(m_page->tabBar()->currentIndex(), 1);
    }

    void aClosedPageTakesNoAnswer() {
        ScriptedResponse slow = ScriptedResponse::json(409, "{}");
        slow.delayMs = 200;
        m_f->service.on("POST", kConfig, slow);
        open();
        chooseXero();
        QTRY_VERIFY(settled());
        QCoro::Task<> adding = m_page->onCreateReportPressed();
        delete m_page.data();
        awaitTask(std::move(adding));
        QVERIFY(m_f->popups().isEmpty());
        QVERIFY(m_f->service.requestsTo(kReports).size() == 1);
    }

    void screenshots() {
        open();
        chooseJira();
        QTRY_VERIFY(settled());
        m_page->setFilterValue("assignees", parse(R"(["a2","a1"])"));
        m_f->service.on("GET", kAssignees, ScriptedResponse::json(500, "{}"));
        m_f->window->resize(1000, 1000);
        QTest::qWait(0);
        screenshot(m_f->window.get(), "reports_setup_create");
        m_page->tabBar()->setCurrentIndex(1);
        screenshot(m_f->window.get(), "reports_setup_list");
        m_page->tabBar()->setCurrentIndex(0);
        awaitTask(m_page->reloadDynamicFiltersForCurrentTool());
        screenshot(m_f->window.get(), "reports_setup_filter_error");
    }
};

QTEST_MAIN(TestReportsSetupPage)
#include "test_reports_setup_page.moc"
