/*
 * Drives the reports setup page through its own widgets against a scripted service, covering
 * loads, choice resets, filters, list rows, adding, editing, removing and test-sending. Each test
 * gets a fresh PeopleFixture from init; serve() registers the default answer per route, and a test
 * registers another answer for a route before the request it affects is sent. open() builds the
 * page in the fixture's window and blocks until settled(), and every later step waits for the same
 * condition. The helpers pick, toggleChip, takeOption and pressSubmit use the mouse or the
 * keyboard according to m_keys. held() and shownChoices() read the form back so that a test can
 * compare it with kJiraHeld, kXeroHeld or an expected list.
 */
#include "components/custom_popup_dialog.h"
#include "components/filter_chip.h"
#include "components/icon_button_widget.h"
#include "components/outlined_box.h"
#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/suggestion_list.h"
#include "components/text_hover_button.h"
#include "core/http_transport.h"
#include "core/plain_tool_tip.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/reports_setup/report_filter_controls.h"
#include "features/settings/reports_setup/report_form.h"
#include "features/settings/reports_setup/report_form_tab.h"
#include "features/settings/reports_setup/report_list_tab.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "reports_setup_data.h"
#include "support/people_fixture.h"
#include "support/screen_checks.h"
#include "support/screenshot.h"
#include "support/user_input.h"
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

// Base of the report routes. The other report paths append to it, so kTools is this path followed
// by "available-tools/". Every path ends in a slash, and the tests compare recorded request paths
// with these strings exactly.
const QString kApi = QStringLiteral("/api/v1/account/reports/");
const QString kTools = kApi + "available-tools/";
const QString kReports = kApi + "my-reports/";
const QString kBoards = kApi + "atlassian/boards-and-sprints/";
const QString kConfig = kApi + "config/";
const QString kTest = kApi + "test/";
// The option sources for dynamic filters lie outside the reports base. Each is answered by its own
// route in serve().
const QString kAssignees = QStringLiteral("/api/v1/f/assignees/");
const QString kContacts = QStringLiteral("/api/v1/f/contacts/");
const QString kGroups = QStringLiteral("/api/v1/f/groups/");

// Connected sources handed to signIn. opensWithToolsThenReports expects the page to report them in
// this order and to offer them by display name.
const char* const kSources = R"({"atlassian":{},"xero":{},"google_drive":{}})";

// Lets an expected value be written as JSON text but compared as Json, as in held(), so spacing
// and key layout in the text don't matter.
Json parse(const char* text) {
    return Json::parse(text);
}

// Reads tenant_id from the recorded raw query. If that item is missing, the result is an empty
// string, which the contacts route treats like any tenant other than "t1".
QString tenantOf(const RecordedRequest& request) {
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("tenant_id");
}

// Whether every chip is shown where the user sees it: laid out inside its row, in the window.
bool chipsShown(const QList<FilterChip*>& chips) {
    // all_of is true for an empty list, so no chips counts as shown. Callers wait on this only
    // after chips are expected to exist.
    return std::all_of(chips.begin(), chips.end(), [](const FilterChip* chip) {
        // Chip geometry is relative to its parent, so the containment test uses the row's own
        // rectangle at the origin. For example, a chip at x=300 with width 80 in a 350-wide row
        // fails.
        const QWidget* row = chip->parentWidget();
        return chip->isVisible() && !chip->size().isEmpty() &&
               QRect(QPoint(), row->size()).contains(chip->geometry());
    });
}

// Keeps chip order, so comparisons of these lists check order as well as texts.
QStringList textsOf(const QList<FilterChip*>& chips) {
    QStringList texts;
    for (const FilterChip* chip : chips)
        texts.append(chip->text());
    return texts;
}

using Action = ReportRowDelegate::Action;

// What the Jira and the Xero paths hold once every choice is made.
const QStringList kJiraHeld = {"source",    "board",         "sprint",         "tools",  "tool",
                               "frequency", "select filter", "dynamic filter", "options"};
// Same names and order as held() appends them. The Xero path holds a tenant where the Jira path
// holds a board and a sprint. Comparisons with held() are order-sensitive, so both lists must
// follow held()'s order.
const QStringList kXeroHeld = {"source",    "tenant",        "tools",          "tool",
                               "frequency", "select filter", "dynamic filter", "options"};

} // namespace

// The report setup page, driven as its user drives it: choices made in the drop-downs' own
// lists, filters ticked and typed, tabs and buttons clicked. Its loads, what each choice
// resets, the filters, adding, editing, removing and test-sending.
class TestReportsSetupPage : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleFixture> m_f;
    // A QPointer, so the member reads null once the page is destroyed, whether with the window or
    // by the direct delete in aClosedPageTakesNoAnswer.
    QPointer<ReportsSetupPage> m_page;
    // Milliseconds the contacts route waits before answering for tenant "t1". init sets it back to
    // 0, and only dynamicLoads raises it.
    int m_contactsDelay = 0;
    // Whether the choices are made from the keyboard rather than with the mouse.
    bool m_keys = false;

    // Returns a pointer, so failures use qFatal. QVERIFY returns from its enclosing function
    // without a value and can't be used here. Tests that need another window size resize after
    // this call.
    ReportsSetupPage* open(const char* sources = kSources) {
        m_f->signIn(10, sources);
        m_page = new ReportsSetupPage(*m_f->auth, m_f->router, m_f->window.get());
        // The layout is parented to the fixture's window. open() runs once per test on the window
        // of the fixture created in init, so the window gets a single layout.
        new QVBoxLayout(m_f->window.get());
        m_f->window->layout()->setContentsMargins(0, 0, 0, 0);
        m_f->window->layout()->addWidget(m_page);
        // The starting size. Layout checks in some tests resize the window again afterwards.
        m_f->window->resize(1100, 900);
        m_f->window->show();
        m_f->window->activateWindow();
        // Activation is needed because several steps type keys and tab focus, which go to the
        // active window.
        if (!QTest::qWaitForWindowActive(m_f->window.get()))
            qFatal("the window did not show");
        // Waits until the tools and reports loads from opening are done. opensWithToolsThenReports
        // then counts exactly those two requests.
        if (!waitSettled())
            qFatal("the page did not load");
        return m_page;
    }
    // The page is settled when neither page loading flag is set and no dynamic filter is loading.
    // A form with no dynamic filters passes the third check trivially.
    bool settled() const {
        const auto& dynamic = m_page->form().dynamic;
        return !m_page->isLoading() && !m_page->reportsLoading() &&
               std::none_of(dynamic.begin(), dynamic.end(),
                            [](const DynamicFilter& filter) { return filter.loading; });
    }
    // qWaitFor keeps processing events while polling and returns false after 5000 ms. That leaves
    // room for the scripted 200 and 300 ms delays.
    bool waitSettled() {
        return QTest::qWaitFor([this] { return settled(); }, 5000);
    }
    // Default answers for every route the page uses. Individual tests register a different answer
    // for one route before the request it should change.
    void serve() {
        FakeService& s = m_f->service;
        s.on("GET", kTools, ScriptedResponse::json(200, kToolAnswer));
        s.on("GET", kReports, ScriptedResponse::json(200, kReportAnswer));
        s.on("GET", kBoards, ScriptedResponse::json(200, kBoardAnswer));
        s.on("GET", kAssignees,
             ScriptedResponse::json(
                 200, R"({"people":[{"id":"a1","name":"Lena Marsh"},{"id":"a2","name":"Omar Reyes"},
                                    {"id":"a3","name":"Ines Duarte"}]})"));
        // Answers per request. Tenant "t1" gets one contact and any other tenant gets another.
        // Only the "t1" answer is delayed, so in dynamicLoads the second tenant's answer can
        // overtake the first.
        s.on("GET", kContacts, [this](const RecordedRequest& request) {
            ScriptedResponse r = ScriptedResponse::json(
                200, tenantOf(request) == "t1" ? R"({"contacts":[{"id":"c1","name":"Kauri"}]})"
                                               : R"({"contacts":[{"id":"c2","name":"Bayview"}]})");
            r.delayMs = tenantOf(request) == "t1" ? m_contactsDelay : 0;
            return r;
        });
        // The groups load always fails, which lets dynamicLoads check that the error stays in that
        // filter's own control.
        s.on("GET", kGroups, ScriptedResponse::json(500, "{}"));
        // The server_message here is the text addingSendsTheToolEntryAndKeepsThePath expects in
        // its success popup.
        s.on("POST", kConfig, ScriptedResponse::json(200, R"({"server_message":"Added."})"));
        // Editing and removal both address the report with id 1 under the config route.
        s.on("PUT", kConfig + "1/", ScriptedResponse::json(200, "{}"));
        s.on("DELETE", kConfig + "1/", ScriptedResponse::json(200, "{}"));
        s.on("POST", kTest, ScriptedResponse::json(200, "{}"));
    }

    ReportFormTab* form() const { return m_page->formTab(); }
    // qobject_cast gives null when no control has that key or the control is of another type.
    // Callers check for null or let the test fail on it.
    template <typename Control> Control* control(const char* key) const {
        return qobject_cast<Control*>(m_page->filterControl(QString::fromLatin1(key)));
    }

    // Chooses the item in the drop-down's list, with the mouse or from the keyboard.
    bool pick(SearchableDropDown* field, const QString& label) {
        // Both ways are expected to open the field's own list and choose the item there, not set
        // the value directly.
        const bool done = m_keys ? user_input::pickWithKeys(field, label)
                                 : user_input::pickWithMouse(field, label);
        // A failed choice is reported with the field's label, because the QVERIFY around the
        // caller only shows the call.
        if (!done)
            qWarning("could not choose \"%s\" in \"%s\"", qPrintable(label),
                     qPrintable(field->label()));
        return done;
    }
    // Short-circuits, so no waiting happens when the choice fails. Used for choices that start
    // loads, such as the source and the tool.
    bool pickAndSettle(SearchableDropDown* field, const QString& label) {
        return pick(field, label) && waitSettled();
    }
    // Ticks or unticks a chip of a multi-select filter.
    bool toggleChip(const char* key, int chip) {
        // Fails rather than indexing past the end. For example, chip 3 of a three-chip filter
        // returns false.
        auto* filter = control<MultiSelectFilter>(key);
        if (!filter || chip >= filter->chips().size())
            return false;
        FilterChip* target = filter->chips()[chip];
        // From the keyboard, the chip is reached by Tab and toggled with Space, as a user without
        // a mouse would do it.
        if (m_keys) {
            if (!user_input::tabTo(target))
                return false;
            QTest::keyClick(target, Qt::Key_Space);
            return true;
        }
        // With the mouse, the chip is first scrolled into the form's view so that the click lands
        // on it.
        return user_input::scrollIntoView(target) && user_input::click(target);
    }
    // Types into a dynamic filter's search and takes the option that reads `name` from the
    // list it offers: clicked, or reached with Down and taken with Enter.
    bool takeOption(const char* key, const QString& typed, const QString& name) {
        // Counts the chips before acting, so the wait below can recognise exactly one new chip.
        auto* filter = control<DynamicSelectFilter>(key);
        if (!filter)
            return false;
        const qsizetype before = filter->chips().size();
        QLineEdit* field = filter->searchField();
        // The search field is reached either by tabbing or by scrolling it into view and clicking
        // it. Typing only goes to it once it has focus.
        if (m_keys ? !user_input::tabTo(field)
                   : !(user_input::scrollIntoView(field) && user_input::click(field)))
            return false;
        QTest::keyClicks(field, typed);
        QAbstractItemView* list = filter->suggestions()->view();
        // Position of `name` among the options still offered after typing. It is -1 when typing
        // filtered the option out or it was already chosen, and the call then fails.
        const int row = int(filter->suggestions()->options().indexOf(name));
        if (!list || row < 0)
            return false;
        if (m_keys) {
            // Presses Down row+1 times, because the first Down moves from the field to row 0. For
            // example, row 1 needs two Downs before Return.
            for (int step = 0; step <= row; ++step)
                QTest::keyClick(field, Qt::Key_Down);
            QTest::keyClick(field, Qt::Key_Return);
        } else if (!user_input::click(list->viewport(),
                                      list->visualRect(list->model()->index(row, 0)).center())) {
            return false;
        }
        // Looks the control up again on each poll instead of reusing `filter`, as the tests do
        // after every choice, and waits for the count to rise by exactly one.
        return QTest::qWaitFor(
            [this, key, before] {
                auto* now = control<DynamicSelectFilter>(key);
                return now && now->chips().size() == before + 1;
            },
            5000);
    }
    // The keyboard path reports success once Space is sent. Callers check the effect through
    // requests or popups.
    bool pressSubmit() {
        RoundButtonWidget* button = form()->submitButton();
        if (!m_keys)
            return user_input::click(button);
        if (!user_input::tabTo(button))
            return false;
        QTest::keyClick(button, Qt::Key_Space);
        return true;
    }
    // Tab 1 is the report list ("View Reports"). The wait covers the list tab becoming visible
    // after the switch.
    bool showList() {
        return user_input::clickTab(m_page->tabBar(), 1) &&
               QTest::qWaitFor([this] { return m_page->listTab()->isVisible(); }, 5000);
    }
    // Clicks a row's edit or remove icon in the report list.
    bool clickRow(int row, Action action) {
        // Targets the actions column of the row. hitRect narrows the cell to the icon for the
        // chosen action, and the click goes to that icon's centre in viewport coordinates.
        ReportTableView* table = m_page->listTab()->table();
        const QRect cell = table->visualRect(table->rows()->index(row, ReportRowsModel::actions));
        return user_input::click(table->viewport(),
                                 ReportRowDelegate::hitRect(cell, action).center());
    }
    // Opens a row of the report list for editing and waits until the form is filled.
    bool editRow(int row) {
        // Waits both for the form to enter editing and for the loads started by filling it to
        // finish, so callers can read the form right away.
        return showList() && clickRow(row, Action::edit) &&
               QTest::qWaitFor([this] { return m_page->form().editingRow && settled(); }, 5000);
    }
    // Fails when no popup is open. It waits until a different popup, or none, is on top, so the
    // next step doesn't act on the one that is closing.
    bool closeTopPopup() {
        CustomPopupDialog* popup = m_f->topPopup();
        return popup && user_input::click(popup->closeButton()) &&
               QTest::qWaitFor([this, popup] { return m_f->topPopup() != popup; }, 5000);
    }

    // The Jira path: source, first board, its second sprint, the filtered tool, one status,
    // one assignee and a frequency.
    bool chooseJira() {
        // The order follows what each choice loads. The source brings boards and tools; the sprint
        // list belongs to the chosen board; the tool creates the filter controls that the chip and
        // option steps need. pickAndSettle is used only where a load must finish before the next
        // step.
        return pickAndSettle(form()->sourceField(), "Atlassian") &&
               pick(form()->boardField(), "Floor") && pick(form()->sprintField(), "S15") &&
               pickAndSettle(form()->toolField(), "Sprint summary") && toggleChip("status", 0) &&
               takeOption("assignees", "om", "Omar Reyes") &&
               pick(form()->frequencyField(), "Weekly");
    }
    // The tenant comes before the tool, because the tool's contacts load is sent for the chosen
    // tenant. dynamicLoads shows that "North" sends tenant_id "t1". The "days" control only exists
    // once the tool has been chosen.
    bool chooseXero() {
        return pick(form()->sourceField(), "Xero") && pick(form()->tenantField(), "North") &&
               pickAndSettle(form()->toolField(), "Invoices") &&
               pick(control<SingleSelectFilter>("days")->field(), "60 days") &&
               takeOption("contacts", "ka", "Kauri") && pick(form()->frequencyField(), "Daily");
    }
    // The choices still held, by name.
    QStringList held() const {
        // Each name is added only when its part of the form is set, always in the same order, so
        // whole lists can be compared.
        QStringList out;
        const auto add = [&out](bool set, const char* name) {
            if (set)
                out.append(name);
        };
        add(m_page->form().source.has_value(), "source");
        add(m_page->form().board.has_value(), "board");
        add(m_page->form().sprint.has_value(), "sprint");
        add(m_page->form().tenant.has_value(), "tenant");
        add(!m_page->form().tools.empty(), "tools");
        add(m_page->form().tool.has_value(), "tool");
        add(m_page->form().frequency.has_value(), "frequency");
        const Json& values = m_page->form().filterValues;
        add(values.value("status", Json()) == parse(R"(["todo"])") ||
                values.value("days", Json()) == "60",
            "select filter");
        // "dynamic filter" counts only for the option the choose helpers take: assignee "a2" or
        // contact "c1". An emptied selection drops it.
        add(values.value("assignees", Json()) == parse(R"(["a2"])") ||
                values.value("contacts", Json()) == parse(R"(["c1"])"),
            "dynamic filter");
        // "options" is held while at least one dynamic filter has finished loading. It is absent
        // when the form has no dynamic filters or when all of them are still loading.
        add(std::any_of(m_page->form().dynamic.begin(), m_page->form().dynamic.end(),
                        [](const DynamicFilter& filter) { return !filter.loading; }),
            "options");
        return out;
    }
    // Whether the drop-downs show the choices, as the user reads them.
    QStringList shownChoices() const {
        // Hidden fields are left out. The Jira path shows five entries with no tenant, and a field
        // with nothing chosen contributes an empty string, as after adding.
        QStringList shown;
        for (SearchableDropDown* field :
             {form()->sourceField(), form()->boardField(), form()->sprintField(),
              form()->tenantField(), form()->toolField(), form()->frequencyField()}) {
            if (field->isVisible())
                shown.append(field->currentText());
        }
        return shown;
    }
    // Runs a test's body once with the mouse and once from the keyboard.
    static void byMouseAndKeys() {
        // Shared data rows: the test reads the "keys" column and stores it in m_keys before it
        // opens the page.
        QTest::addColumn<bool>("keys");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }

private slots:
    // The test object lives across every test function and data row, so the per-test members are
    // reset here along with the new fixture and its routes.
    void init() {
        m_f = std::make_unique<PeopleFixture>();
        m_contactsDelay = 0;
        m_keys = false;
        serve();
    }
    // Dropping the fixture drops its window and, with it, the page that open() parented there.
    void cleanup() { m_f.reset(); }

    void opensWithToolsThenReports() {
        open();
        const QList<RecordedRequest>& sent = m_f->service.requests();
        // Opening sends exactly two requests, tools first and then reports.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].path, kTools);
        QCOMPARE(sent[1].path, kReports);
        QCOMPARE(m_page->connectedSources(), QStringList({"atlassian", "xero", "google_drive"}));
        QCOMPARE(m_page->tabBar()->tabText(0), "Create Report");
        QCOMPARE(m_page->tabBar()->tabText(1), "View Reports");
        // Two frequency choices are expected from the scripted tool answer, and two reports from
        // the scripted report answer.
        QCOMPARE(m_page->catalogue().frequencyChoices.size(), std::size_t(2));
        QCOMPARE(m_page->reports().size(), std::size_t(2));
        // The tool and frequency fields wait for a source, and "Add tool" stays inactive until the
        // path is complete.
        QVERIFY(!form()->toolField()->isEnabled());
        QVERIFY(!form()->frequencyField()->isEnabled());
        QVERIFY(!form()->submitButton()->isActive());
        // The sources are offered by their names; choosing one takes its key.
        SearchableDropDown* source = form()->sourceField();
        QVERIFY(source->isEnabled());
        // Opens the source list by clicking, to read the names it offers row by row.
        QVERIFY(user_input::click(source));
        QVERIFY(source->listView());
        QStringList offered;
        for (int row = 0; row < source->listView()->model()->rowCount(); ++row)
            offered.append(source->listView()->model()->index(row, 0).data().toString());
        QCOMPARE(offered, (QStringList{"Atlassian", "Xero", "Google Drive"}));
        // Closes the list before pickAndSettle opens it again by its own means.
        source->close();
        QVERIFY(pickAndSettle(source, "Google Drive"));
        // The form stores the source key while the field shows its display name.
        QCOMPARE(m_page->form().source, "google_drive");
        QCOMPARE(source->currentText(), "Google Drive");
        // It has no tools and no tenants.
        QVERIFY(!form()->toolField()->isEnabled());
        // This source brings neither tenants nor boards, so both fields stay hidden.
        QVERIFY(!form()->tenantField()->isVisible());
        QVERIFY(!form()->boardField()->isVisible());
    }

    // An empty sources object leaves no connected source, so the source field is disabled and a
    // click must not open it.
    void withoutSourcesTheSourceIsDisabled() {
        open("{}");
        QVERIFY(m_page->connectedSources().isEmpty());
        QVERIFY(!form()->sourceField()->isEnabled());
        QVERIFY(user_input::click(form()->sourceField()));
        QVERIFY(!form()->sourceField()->isOpen());
    }

    // What each choice resets, from a fully chosen form.
    void choiceResets_data() {
        // Each row builds one path to completion, makes one more choice, and lists the names
        // held() should still report.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("same source resets nothing") << "jira"
                                                    << "same source" << kJiraHeld;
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
        QTest::newRow("frequency resets nothing") << "xero"
                                                  << "frequency" << kXeroHeld;
    }
    // Starts from the full path so that every reset is visible against kJiraHeld or kXeroHeld.
    void choiceResets() {
        QFETCH(QString, path);
        QFETCH(QString, choice);
        QFETCH(QStringList, kept);
        open();
        QVERIFY(path == "jira" ? chooseJira() : chooseXero());
        // The extra wait lets chooseJira's last dynamic load finish before held() is compared.
        QVERIFY(waitSettled());
        QCOMPARE(held(), path == "jira" ? kJiraHeld : kXeroHeld);
        // Cleared here so that the later request checks see only what the new choice caused.
        m_f->service.clearRequests();
        if (choice == "same source")
            QVERIFY(pick(form()->sourceField(), "Atlassian"));
        else if (choice == "other source")
            QVERIFY(pick(form()->sourceField(), "Xero"));
        else if (choice == "board")
            QVERIFY(pick(form()->boardField(), "Web"));
        else if (choice == "sprint")
            QVERIFY(pick(form()->sprintField(), "S14"));
        else if (choice == "tenant")
            QVERIFY(pick(form()->tenantField(), "South"));
        else if (choice == "tool")
            QVERIFY(pick(form()->toolField(), "Invoices"));
        else
            QVERIFY(pick(form()->frequencyField(), "Weekly"));
        // Choosing the source already held starts no request, checked at once and again after
        // settling.
        if (choice == "same source")
            QCOMPARE(requestsUnderWay(), 0);
        QCOMPARE(held(), kept);
        // A fresh choice never puts the form into editing.
        QCOMPARE(m_page->form().editingRow.has_value(), false);
        // "Add tool" waits for a frequency again.
        QCOMPARE(form()->submitButton()->isActive(), kept.contains("frequency"));
        // Switching tenant empties the contacts selection to [] and reloads it with tenant_id
        // "t2", the tenant behind "South".
        if (choice == "tenant") {
            // Its dynamic selections are emptied and reloaded for the new tenant.
            QCOMPARE(m_page->form().filterValues.at("contacts").dump(), "[]");
            QTRY_VERIFY(!m_f->service.requestsTo(kContacts).isEmpty());
            QCOMPARE(tenantOf(m_f->service.requestsTo(kContacts).first()), "t2");
        }
        // Waits for the reload before the final check, so a late request from the same-source row
        // would also be caught.
        QTRY_VERIFY(settled());
        if (choice == "same source")
            QVERIFY(m_f->service.requests().isEmpty());
    }

    // A tool's filters start from defaults: empty lists for multi and dynamic selects, and "all"
    // for priority.
    void filterDefaults() {
        open();
        QVERIFY(pickAndSettle(form()->sourceField(), "Atlassian"));
        QVERIFY(pickAndSettle(form()->toolField(), "Sprint summary"));
        QCOMPARE(m_page->form().filterValues.dump(),
                 R"({"status":[],"priority":"all","assignees":[]})");
        auto* priority = control<SingleSelectFilter>("priority");
        QCOMPARE(priority->field()->currentText(), "All priorities");
        QVERIFY(control<MultiSelectFilter>("status")->allLabel()->isVisible());
        // Chips pressed by the user take room for their tick.
        QVERIFY(toggleChip("status", 0));
        QVERIFY(toggleChip("status", 2));
        QCOMPARE(m_page->form().filterValues.at("status").dump(), R"(["todo","done"])");
        auto* status = control<MultiSelectFilter>("status");
        QVERIFY(!status->allLabel()->isVisible());
        // A ticked chip grows to its size hint, which has room for the tick. QTRY waits for the
        // relayout.
        for (FilterChip* chip : status->chips())
            QTRY_COMPARE(chip->width(), chip->sizeHint().width());
        QVERIFY(toggleChip("status", 0));
        QCOMPARE(m_page->form().filterValues.at("status").dump(), R"(["done"])");
        QVERIFY(pick(priority->field(), "High"));
        QCOMPARE(m_page->form().filterValues.at("priority").dump(), R"("high")");
        // The same tool chosen again starts from its defaults.
        QVERIFY(pickAndSettle(form()->toolField(), "Sprint summary"));
        QCOMPARE(m_page->form().filterValues.dump(),
                 R"({"status":[],"priority":"all","assignees":[]})");
        QCOMPARE(control<SingleSelectFilter>("priority")->field()->currentText(), "All priorities");
        // A tool without filters starts with none and shows no filter controls.
        QVERIFY(pickAndSettle(form()->toolField(), "Plain"));
        // A tool without filters gives an empty object, no controls, and a hidden filter area.
        QCOMPARE(m_page->form().filterValues.dump(), "{}");
        QVERIFY(!m_page->filterControl("status"));
        QVERIFY(!form()->filterArea()->isVisible());
    }

    // One load after another, each filter's options, error or refusal in its own control; a
    // round begun for the previous tenant is dropped when its answer comes late.
    void dynamicLoads() {
        // Dynamic filter loads for Xero's "Invoices" tool run one after another, each reporting
        // into its own control.
        open();
        QVERIFY(pick(form()->sourceField(), "Xero"));
        QVERIFY(pick(form()->tenantField(), "North"));
        // Set after the tenant and before the tool, so that only the contacts load for "t1"
        // started by the tool is held back 300 ms.
        m_contactsDelay = 300;
        QVERIFY(pick(form()->toolField(), "Invoices"));
        QTRY_COMPARE(m_f->service.requestsTo(kContacts).size(), 1);
        QCOMPARE(m_page->form().dynamic.value("contacts").loading, true);
        // Loads are sequential: groups are not requested while contacts is still loading.
        QVERIFY(m_f->service.requestsTo(kGroups).isEmpty()); // not before contacts is done
        // The contacts query carries active=1 and the chosen tenant.
        QCOMPARE(m_f->service.requestsTo(kContacts).first().query,
                 QByteArray("active=1&tenant_id=t1"));
        auto* contacts = control<DynamicSelectFilter>("contacts");
        // While loading, the control shows its loading box in place of the search box.
        QVERIFY(contacts && contacts->loadingBox()->isVisible());
        QVERIFY(!contacts->searchBox()->isVisible());

        // The late answer for the first tenant arrives after the second tenant's round.
        QVERIFY(pick(form()->tenantField(), "South"));
        // Waits for the second tenant's round and for the delayed "t1" answer, so that no request
        // is left under way.
        QTRY_VERIFY(settled() && requestsUnderWay() == 0);
        // Only the second tenant's contact is held, so the late "t1" answer was dropped.
        QCOMPARE(m_page->form().dynamic.value("contacts").options.dump(),
                 R"([{"id":"c2","name":"Bayview"}])");
        // Groups were requested once, for "t2". The first round ended before reaching them.
        QCOMPARE(m_f->service.requestsTo(kGroups).size(), 1); // the first round stopped
        QCOMPARE(tenantOf(m_f->service.requestsTo(kGroups).first()), "t2");
        // Each failing filter holds its own error message and the contacts filter holds none.
        QCOMPARE(m_page->form().dynamic.value("groups").error, "Could not load groups");
        QCOMPARE(m_page->form().dynamic.value("outside").error, "Could not load Outside");
        QVERIFY(!m_page->form().dynamic.value("contacts").error);
        // Fails the test if any recorded request path contains this text.
        for (const RecordedRequest& r : m_f->service.requests())
            QVERIFY2(!r.path.contains("evil"), qPrintable(r.path));
        auto* outside = control<DynamicSelectFilter>("outside");
        // A failed filter shows its error box in place of the search box.
        QVERIFY(outside->errorBox()->isVisible());
        QVERIFY(!outside->searchBox()->isVisible());
        QCOMPARE(outside->errorBox()->errorText(), "Could not load Outside");

        // The field offers the unselected options; a chosen one shows as a chip by its name
        // and is offered no more.
        contacts = control<DynamicSelectFilter>("contacts");
        // With nothing chosen, the placeholder reads as "All Contacts". After a choice it changes
        // to a search prompt.
        QCOMPARE(contacts->searchField()->placeholderText(), "All Contacts");
        QVERIFY(user_input::scrollIntoView(contacts->searchField()));
        QVERIFY(user_input::click(contacts->searchField()));
        // Clicking the empty field offers every unchosen option, here the single one for "t2".
        QTRY_COMPARE(contacts->suggestions()->options(), QStringList{"Bayview"});
        QAbstractItemView* list = contacts->suggestions()->view();
        QVERIFY(user_input::click(list->viewport(),
                                  list->visualRect(list->model()->index(0, 0)).center()));
        QTRY_COMPARE(m_page->form().filterValues.at("contacts").dump(), R"(["c2"])");
        // Looked up again because the control may be replaced after the choice.
        contacts = control<DynamicSelectFilter>("contacts");
        QCOMPARE(textsOf(contacts->chips()), QStringList{"Bayview"});
        QCOMPARE(contacts->searchField()->placeholderText(), "Search contacts...");
        QVERIFY(user_input::click(contacts->searchField()));
        // With the only option chosen, clicking the field opens no list at all.
        QVERIFY(!contacts->suggestions()->isOpen()); // nothing left to offer
        QCOMPARE(contacts->offeredNames(), QStringList());
        // The chip's close removes it.
        QAccessible::queryAccessibleInterface(contacts->chips().first())
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // Pressing the chip's accessible action removes the choice, and the option is offered
        // again.
        QTRY_COMPARE(m_page->form().filterValues.at("contacts").dump(), "[]");
        QCOMPARE(control<DynamicSelectFilter>("contacts")->offeredNames(), QStringList{"Bayview"});
    }

    // The list rows and test buttons built from the scripted report answer.
    void reportListRowsAndTestButtons() {
        open();
        QVERIFY(showList());
        ReportListTab* list = m_page->listTab();
        ReportRowsModel* rows = list->table()->rows();
        QCOMPARE(rows->rowCount(), 2);
        const auto cell = [rows](int row, int column) {
            return rows->data(rows->index(row, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(cell(0, ReportRowsModel::source), "Jira");
        // A report without a tenant shows a dash in that column.
        QCOMPARE(cell(0, ReportRowsModel::tenant), QString::fromUtf8("\u2014"));
        // The filter summary joins its parts with " | ", lists the labels of a multi select, shows
        // an unmatched single select value as it stands, and counts dynamic choices.
        QCOMPARE(cell(0, ReportRowsModel::filters),
                 "Status: To Do, Done | Priority: urgent | 2 assignees selected");
        // The tooltip is the same summary passed through plainToolTip.
        QCOMPARE(rows->data(rows->index(0, ReportRowsModel::filters), Qt::ToolTipRole).toString(),
                 plainToolTip(cell(0, ReportRowsModel::filters)));
        QCOMPARE(cell(0, ReportRowsModel::frequency), "Daily");
        // The second row's unknown source shows "-", its tool shows its raw name, and it has no
        // filters.
        QCOMPARE(cell(1, ReportRowsModel::source), "-");
        QCOMPARE(cell(1, ReportRowsModel::tool), "loose");
        QCOMPARE(cell(1, ReportRowsModel::filters), "No filters");
        // The report without tools has no row but its own test button.
        QCOMPARE(list->testButtons().size(), 2);
        // A button is named after its report's frequency label, or "Test Report" otherwise, and is
        // 180 px wide.
        QCOMPARE(list->testButtons()[0]->text(), "Test Daily");
        QCOMPARE(list->testButtons()[1]->text(), "Test Report");
        QCOMPARE(list->testButtons()[0]->width(), 180);
        QVERIFY(list->testButtons()[0]->isVisible());
        // With rows present, the list shows the table rather than the empty label.
        QCOMPARE(list->shownBody(), list->table());
    }

    // Every column is as wide as its texts: headings, tools and company names whole (wrapped
    // where the card is too narrow for one line), at the starting size and maximised, and the
    // filter summaries whole in their two lines while a name can still wrap.
    void reportColumnsHoldTheirTexts_data() {
        // Rows vary the window size and the company name, which lands in the tenant column of row
        // 0.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("company");
        // The company in the list after the user refreshes it, if they do.
        QTest::addColumn<QString>("refreshedCompany");
        const QString harbour = QStringLiteral("Harbour Joinery (NZ)");
        const QString longName =
            QStringLiteral("Harbour Joinery and Cabinetry Workshop (New Zealand) Limited");
        QTest::newRow("starting size") << QSize(1000, 800) << harbour << QString();
        QTest::newRow("maximised") << QSize(1600, 1000) << harbour << QString();
        QTest::newRow("a long company name") << QSize(1000, 800) << longName << QString();
        // Opens with a medium name and then refreshes to the long one, so that the columns have to
        // grow after the first layout.
        QTest::newRow("a longer name after refreshing")
            << QSize(1000, 800) << QStringLiteral("Harbour Joinery and Cabinetry (NZ)") << longName;
    }
    // Each visible text must fit its column without horizontal scrolling, at each window size and
    // name length.
    void reportColumnsHoldTheirTexts() {
        QFETCH(QSize, window);
        QFETCH(QString, company);
        QFETCH(QString, refreshedCompany);
        // Puts `name` into the scripted answer by replacing the default name at every place it
        // appears.
        const auto answerWith = [](const QString& name) {
            return ScriptedResponse::json(200, QString::fromUtf8(kTwoCompaniesAnswer)
                                                   .replace("Harbour Joinery (NZ)", name)
                                                   .toUtf8());
        };
        // Registered before open() so the first load already uses it.
        m_f->service.on("GET", kReports, answerWith(company));
        open();
        m_f->window->resize(window);
        QVERIFY(showList());
        ReportTableView* table = m_page->listTab()->table();
        // The refresh path checks the first name, swaps the answer, clicks refresh and waits for
        // exactly one new reports request before continuing with the new name.
        if (!refreshedCompany.isEmpty()) {
            QCOMPARE(table->rows()->index(0, ReportRowsModel::tenant).data().toString(), company);
            m_f->service.on("GET", kReports, answerWith(refreshedCompany));
            m_f->service.clearRequests();
            QVERIFY(user_input::click(m_page->listTab()->refreshButton()));
            QTRY_COMPARE(m_f->service.requestsTo(kReports).size(), 1);
            QTRY_VERIFY(settled());
            company = refreshedCompany;
        }
        const ReportRowsModel* rows = table->rows();
        // The scripted answer gives three rows, and row 0's summary has two parts.
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->index(0, ReportRowsModel::tenant).data().toString(), company);
        QCOMPARE(rows->index(0, ReportRowsModel::filters).data().toString(),
                 "Overdue by: 30 days | 2 contacts selected");
        // cutTexts lists visible texts the window cuts off, so an empty list means every text was
        // drawn whole.
        QCOMPARE(screen_checks::cutTexts(m_f->window.get()), QStringList());
        const QFontMetrics metrics(darkTheme().text.bodyMedium);
        for (int row = 0; row < rows->rowCount(); ++row) {
            for (int column :
                 {ReportRowsModel::source, ReportRowsModel::tool, ReportRowsModel::tenant,
                  ReportRowsModel::filters, ReportRowsModel::frequency}) {
                const QString text = rows->index(row, column).data().toString();
                // The text's lines at its column's width (less the gap) fit in the row; the
                // summary's in two lines.
                const int width = table->columnWidth(column) - 16;
                const QRect needed =
                    metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text);
                // Filter summaries may take two lines of the body font. Other columns must fit in
                // their row's height.
                const int height = column == ReportRowsModel::filters ? 2 * metrics.lineSpacing()
                                                                      : table->rowHeight(row);
                // The failing text is printed so the column at fault can be found.
                QVERIFY2(needed.width() <= width && needed.height() <= height, qPrintable(text));
            }
        }
        // The filter column stays at most 198 px, so wrapping, not widening, absorbs long
        // summaries.
        QVERIFY(table->columnWidth(ReportRowsModel::filters) <= 180 + 18);
        // No horizontal scroll bar: the columns share the table's width.
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        screenshot(m_f->window.get(), QStringLiteral("report_columns_") + QTest::currentDataTag());
    }

    // A report with an empty tools list yields no rows, so the list shows its empty label but
    // still offers that report's test button.
    void emptyToolsStillHaveTestButtons() {
        m_f->service.on("GET", kReports,
                        ScriptedResponse::json(
                            200, R"({"data":[{"id":4,"frequency":2,"frequency_label":"Weekly",
                                              "tools":[]}]})"));
        open();
        QVERIFY(showList());
        ReportListTab* list = m_page->listTab();
        QCOMPARE(list->shownBody(), list->emptyLabel());
        QCOMPARE(list->emptyLabel()->text(), "No reports have been created yet.");
        QCOMPARE(list->testButtons().size(), 1);
        QCOMPARE(list->testButtons()[0]->text(), "Test Weekly");
        QVERIFY(list->testButtons()[0]->isVisible());
        // Refreshed, a 404 empties the list and its buttons.
        m_f->service.on("GET", kReports, ScriptedResponse::json(404, "{}"));
        // Requests are cleared so the wait below counts only the refresh's reports request.
        m_f->service.clearRequests();
        QVERIFY(user_input::click(list->refreshButton()));
        QTRY_COMPARE(m_f->service.requestsTo(kReports).size(), 1);
        QTRY_VERIFY(settled());
        // After a 404, the list and its test buttons are empty and the empty label shows.
        QVERIFY(list->testButtons().isEmpty());
        QCOMPARE(list->shownBody(), list->emptyLabel());
    }

    void removalReloadsAndTestDoesNot() {
        open();
        QVERIFY(showList());
        m_f->service.clearRequests();
        // Clicking the remove icon of row 0 sends DELETE to report 1 with the row's datasource and
        // tool name as its body.
        QVERIFY(clickRow(0, Action::remove));
        QTRY_VERIFY(!m_f->service.requestsTo(kConfig + "1/").isEmpty());
        // Exactly one popup, the success message, after removal.
        QTRY_COMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                        {"Success", "Tool removed successfully."}}));
        const RecordedRequest removal = m_f->service.requestsTo(kConfig + "1/").first();
        QCOMPARE(removal.method, QByteArray("DELETE"));
        QCOMPARE(removal.body, QByteArray(R"({"datasource":"atlassian","tool_name":"sprint"})"));
        // Removal reloads the list once, and the test waits for that reload before closing the
        // popup.
        QTRY_COMPARE(m_f->service.requestsTo(kReports).size(), 1);
        QTRY_VERIFY(settled());
        QVERIFY(closeTopPopup());

        m_f->service.clearRequests();
        // The second test button sends its report's frequency to the test route.
        QVERIFY(user_input::click(m_page->listTab()->testButtons()[1]));
        QTRY_COMPARE(m_f->service.requestsTo(kTest).size(), 1);
        QCOMPARE(m_f->service.requestsTo(kTest).first().body, QByteArray(R"({"frequency":2})"));
        QTRY_VERIFY(!m_page->isLoading());
        QCOMPARE(m_f->popups().last().first, "Report Sent");
        QCOMPARE(m_f->popups().last().second,
                 "Test report email sent. Please check your spam, if you cannot find it.");
        // Test-sending leaves nothing under way and starts no reload of the list.
        QCOMPARE(requestsUnderWay(), 0);
        QVERIFY(m_f->service.requestsTo(kReports).isEmpty());
    }

    // Keyboard handling of the table: tabbing in makes row 0 current, Delete removes it, and
    // Ctrl+Home then Return opens it for editing.
    void keyboardRunsTheRowButtons() {
        open();
        QVERIFY(showList());
        ReportTableView* table = m_page->listTab()->table();
        // The focus coming in makes the first row current.
        QVERIFY(user_input::tabTo(table));
        QCOMPARE(table->currentIndex().row(), 0);
        QTest::keyClick(table, Qt::Key_Delete);
        QTRY_COMPARE(m_f->service.requestsTo(kConfig + "1/").size(), 1);
        QCOMPARE(m_f->service.requestsTo(kConfig + "1/").first().method, QByteArray("DELETE"));
        // Waits for the removal to finish and its popup to show before closing it, so the popup
        // doesn't take the later key presses.
        QTRY_VERIFY(settled() && m_f->topPopup());
        QVERIFY(closeTopPopup());
        QVERIFY(user_input::tabTo(table));
        // Ctrl+Home makes row 0 current again whatever the removal's reload left current.
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(table->currentIndex().row(), 0);
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_VERIFY(m_page->form().editingRow.has_value());
        QCOMPARE(m_page->form().editingRow->value("tool_name", ""), "sprint");
        // Editing switches back to the form tab.
        QCOMPARE(m_page->tabBar()->currentIndex(), 0);
        QTRY_VERIFY(settled());
    }

    // Each row's Edit and Remove are the accessible children of its last cell, pressed there as
    // a click would; the row's menu (Shift+F10) offers both.
    void rowButtonsWithoutTheMouse_data() {
        QTest::addColumn<QString>("way");
        // Buttons are numbered 0 for edit and 1 for remove in the accessible children and in the
        // menu.
        QTest::addColumn<int>("button"); // 0 edit, 1 remove
        QTest::newRow("accessible edit") << "accessible" << 0;
        QTest::newRow("accessible remove") << "accessible" << 1;
        QTest::newRow("menu edit") << "menu" << 0;
        QTest::newRow("menu remove") << "menu" << 1;
    }
    // Checks the table's accessible tree and reaches the row buttons either through their
    // accessible press action or through the row menu.
    void rowButtonsWithoutTheMouse() {
        QFETCH(QString, way);
        QFETCH(int, button);
        open();
        QVERIFY(showList());
        ReportTableView* table = m_page->listTab()->table();
        m_f->service.clearRequests();
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
        QCOMPARE(view->role(), QAccessible::Table);
        const int columns = table->rows()->columnCount();
        // Counted as the table's own events name them: the corner, the headings, then each row
        // with its heading first.
        QCOMPARE(view->childCount(), (table->rows()->rowCount() + 1) * (columns + 1));
        // Children count row by row, each with a leading heading slot. With 2 rows and 6 columns,
        // that is 3 × 7 = 21: child 0 is the corner and children 1 to 6 are the headings, so child
        // `columns` is the last heading.
        QCOMPARE(view->child(1)->role(), QAccessible::ColumnHeader);
        QCOMPARE(view->child(1)->text(QAccessible::Name), QString("Source"));
        QCOMPARE(view->child(columns)->text(QAccessible::Name), QString("Actions"));
        // Row 0 starts at index columns+1 with its row heading, so its first cell is columns+2 (8
        // for 6 columns). indexOfChild must map back to that index.
        QAccessibleInterface* source = view->child(columns + 2);
        QCOMPARE(source->role(), QAccessible::Cell);
        QCOMPARE(source->text(QAccessible::Name), table->rows()->index(0, 0).data().toString());
        QCOMPARE(view->indexOfChild(source), columns + 2);
        // Row 0's last cell sits at 2 × (columns+1) − 1, which is 13 for 6 columns: the actions
        // cell with its two button children.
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
            QVERIFY(user_input::tabTo(table));
            QCOMPARE(table->currentIndex().row(), 0);
            // Shift+F10 opens the row's menu with focus on "Edit tool", and one Down moves focus
            // to the remove entry.
            QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
            QWidget* entry = QApplication::focusWidget();
            QCOMPARE(entry->accessibleName(), QString("Edit tool"));
            if (button == 1)
                QTest::keyClick(entry, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Edit fills the form from row 0. Remove sends DELETE for report 1. Either way the page
        // must settle afterwards.
        if (button == 0) {
            QTRY_VERIFY(m_page->form().editingRow.has_value());
            QCOMPARE(m_page->form().editingRow->value("tool_name", ""), "sprint");
        } else {
            QTRY_COMPARE(m_f->service.requestsTo(kConfig + "1/").size(), 1);
            QCOMPARE(m_f->service.requestsTo(kConfig + "1/").first().method, QByteArray("DELETE"));
        }
        QTRY_VERIFY(settled());
    }

    // A dynamic filter's options open in the window, under the field: screen readers find them
    // there and can take one; the keyboard goes Down to one and takes it with Enter.
    void dynamicOptionsAreReachable() {
        // The suggestion list for the assignees filter after the full Jira path, reached by mouse,
        // by screen reader and by keyboard.
        open();
        QVERIFY(pickAndSettle(form()->sourceField(), "Atlassian"));
        QVERIFY(pick(form()->boardField(), "Floor"));
        QVERIFY(pick(form()->sprintField(), "S15"));
        QVERIFY(pickAndSettle(form()->toolField(), "Sprint summary"));
        auto* assignees = control<DynamicSelectFilter>("assignees");
        QVERIFY(assignees);
        QLineEdit* field = assignees->searchField();
        QVERIFY(user_input::scrollIntoView(field));
        QVERIFY(user_input::click(field));
        QTRY_VERIFY(assignees->suggestions()->view());
        QAbstractItemView* list = assignees->suggestions()->view();
        // The list has to be a child of the page's window for screen readers to find it in that
        // window's accessible tree.
        QVERIFY(!list->isWindow()); // in the window, not a popup window of its own
        QCOMPARE(list->window(), m_f->window.get());
        const QRect box(assignees->searchBox()->mapTo(m_f->window.get(), QPoint()),
                        assignees->searchBox()->size());
        const QRect shown(list->mapTo(m_f->window.get(), QPoint()), list->size());
        // The list sits entirely below or entirely above the search box, never over it, and stays
        // within 400 × 200 px.
        QVERIFY(shown.top() >= box.bottom() || shown.bottom() <= box.top());
        QVERIFY(shown.width() <= 400 && shown.height() <= 200);

        QAccessibleInterface* options = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* parent = options->parent();
        // Climbs the accessible parents until it reaches the window. A null result means the list
        // isn't part of the window's tree.
        while (parent && parent->object() != m_f->window.get())
            parent = parent->parent();
        QVERIFY(parent); // part of the window's tree
        QCOMPARE(options->role(), QAccessible::List);
        QCOMPARE(options->childCount(), 3);
        QStringList names;
        for (int i = 0; i < options->childCount(); ++i)
            names.append(options->child(i)->text(QAccessible::Name));
        QCOMPARE(names, (QStringList{"Lena Marsh", "Omar Reyes", "Ines Duarte"}));
        // Pressing option 1 takes it; its id is "a2", and the list closes.
        options->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_page->form().filterValues.at("assignees").dump(), R"(["a2"])");
        QVERIFY(!assignees->suggestions()->isOpen());

        // Typed: the matches only; Down and Enter take the first.
        assignees = control<DynamicSelectFilter>("assignees");
        field = assignees->searchField();
        QVERIFY(user_input::tabTo(field));
        // Typing filters the offered options. The option already chosen is not offered, so a
        // single match is left, and one Down plus Enter takes it after "a2".
        QTest::keyClicks(field, "ma");
        QTRY_VERIFY(assignees->suggestions()->view());
        QCOMPARE(assignees->suggestions()->options(), QStringList{"Lena Marsh"});
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_page->form().filterValues.at("assignees").dump(), R"(["a2","a1"])");
        assignees = control<DynamicSelectFilter>("assignees");
        // Taking an option clears the typed text, and the chips follow selection order.
        QCOMPARE(assignees->searchField()->text(), QString());
        QCOMPARE(textsOf(assignees->chips()), (QStringList{"Omar Reyes", "Lena Marsh"}));
        // Escape closes the list and leaves the page where it is.
        QTest::keyClicks(assignees->searchField(), "i");
        QTRY_VERIFY(assignees->suggestions()->isOpen());
        // Escape closes the list and keeps focus in the field.
        QTest::keyClick(assignees->searchField(), Qt::Key_Escape);
        QVERIFY(!assignees->suggestions()->isOpen());
        QVERIFY(assignees->searchField()->hasFocus());
    }

    void failedRemovalAndTest_data() {
        // Each row makes one action fail and names the popup title expected for it.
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
        // Both routes are set to fail: DELETE answers 500 and the test route answers 404.
        m_f->service.on("DELETE", kConfig + "1/", ScriptedResponse::json(500, "{}"));
        m_f->service.on("POST", kTest, ScriptedResponse::json(404, "{}"));
        // The listed report's id is the string "1", for which removal is expected to send no
        // request at all.
        if (action == "remove text id")
            m_f->service.on(
                "GET", kReports,
                ScriptedResponse::json(200, R"({"reports":[{"id":"1","frequency":1,"tools":[
                                         {"datasource":"atlassian","tool_name":"sprint"}]}]})"));
        open();
        QVERIFY(showList());
        m_f->service.clearRequests();
        if (action == "test")
            QVERIFY(user_input::click(m_page->listTab()->testButtons()[0]));
        else
            QVERIFY(clickRow(0, Action::remove));
        // Exactly one popup, carrying the row's title.
        QTRY_COMPARE(m_f->popups().size(), 1);
        QCOMPARE(m_f->popups().first().first, title);
        QTRY_VERIFY(!m_page->isLoading());
        QCOMPARE(requestsUnderWay(), 0);
        // With a string id nothing reaches report 1. Otherwise the failed request is the only one
        // sent.
        if (action == "remove text id")
            QVERIFY(m_f->service.requestsTo(kConfig + "1/").isEmpty());
        else
            QCOMPARE(m_f->service.requests().size(), 1);
        // A failed action reloads nothing.
        QVERIFY(m_f->service.requestsTo(kReports).isEmpty());
    }

    void addingSendsTheToolEntryAndKeepsThePath_data() { byMouseAndKeys(); }
    // Adds the Jira path by mouse or by keyboard and checks the body sent and the form left
    // afterwards.
    void addingSendsTheToolEntryAndKeepsThePath() {
        QFETCH(bool, keys);
        m_keys = keys;
        open();
        QVERIFY(chooseJira());
        QVERIFY(waitSettled());
        QCOMPARE(shownChoices(),
                 (QStringList{"Atlassian", "Floor", "S15", "Sprint summary", "Weekly"}));
        m_f->service.clearRequests();
        QVERIFY(form()->submitButton()->isActive());
        QCOMPARE(form()->submitButton()->text(), "Add tool");
        QVERIFY(pressSubmit());
        QTRY_COMPARE(m_f->service.requestsTo(kConfig).size(), 1);
        // The body has the frequency, enabled set, and one tool entry whose parameters hold the
        // board and sprint ids as strings with the filter values.
        QCOMPARE(m_f->service.requestsTo(kConfig).first().body,
                 QByteArray(R"({"frequency":2,"enabled":true,"tools":[{"datasource":"atlassian",)"
                            R"("tool_name":"sprint","parameters":{"board_id":"12",)"
                            R"("sprint_id":"302","status":["todo"],"priority":"all",)"
                            R"("assignees":["a2"]}}]})"));
        // Success reloads the list once, and the page settles.
        QTRY_VERIFY(settled() && m_f->service.requestsTo(kReports).size() == 1);
        QCOMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{{"Success", "Added."}}));
        // After adding, the source, board, sprint and tool list stay while the tool, frequency and
        // filters are cleared, so another tool can be added on the same path.
        QCOMPARE(held(), (QStringList{"source", "board", "sprint", "tools"}));
        // The cleared tool and frequency fields show empty strings.
        QCOMPARE(shownChoices(), (QStringList{"Atlassian", "Floor", "S15", "", ""}));
        QVERIFY(!form()->submitButton()->isActive());
    }

    // The answers to adding and saving, conflicts included.
    void answers_data() {
        // Each row: whether it edits or adds, the scripted status and body, and the popup title
        // and message expected.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("add 409") << false << 409 << QByteArray("{}") << "Report Failed"
                                 << "This tool already exists on the selected report.";
        QTest::newRow("add 500") << false << 500 << QByteArray("{}") << "Report Failed"
                                 << "Failed to create report. Please contact your administrator.";
        // On adding, a 404 with an empty body counts as success with its own message.
        QTest::newRow("add 404 is success") << false << 404 << QByteArray() << "Success"
                                            << "Tool added to report.";
        QTest::newRow("edit 409") << true << 409 << QByteArray(R"({"server_message":"dup"})")
                                  << "Report Edit Failed"
                                  << "A report with these settings already exists.";
        // A 400 whose server message holds the text 409 is expected to get the same conflict
        // message as a real 409.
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
    // Adding goes through the Xero path and editing through row 0. Both submit against the
    // scripted answer.
    void answers() {
        QFETCH(bool, edit);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // Overrides only the route the row uses: PUT to report 1 for edits, POST to config for
        // additions.
        m_f->service.on(edit ? "PUT" : "POST", edit ? kConfig + "1/" : kConfig,
                        ScriptedResponse::json(status, body));
        open();
        if (edit)
            QVERIFY(editRow(0));
        else
            QVERIFY(chooseXero() && waitSettled());
        m_f->service.clearRequests();
        QVERIFY(pressSubmit());
        QTRY_COMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{{title, message}}));
        const bool success = title == "Success";
        // A failed edit stays in editing. A successful edit leaves editing and switches to the
        // list tab; adding stays on the form tab.
        QCOMPARE(m_page->form().editingRow.has_value(), edit && !success);
        QCOMPARE(m_page->tabBar()->currentIndex(), edit && success ? 1 : 0);
        QTRY_VERIFY(settled() && requestsUnderWay() == 0);
        // Only a success reloads the list.
        QCOMPARE(m_f->service.requestsTo(kReports).size(), success ? 1 : 0);
    }

    // Editing row 0 fills every field from the row and saves with both the old and new frequency.
    void editingFillsTheFormFromTheRow() {
        open();
        m_f->service.clearRequests();
        QVERIFY(editRow(0));
        // Waits for the board's sprints as well, so the sprint field can show its choice.
        QTRY_VERIFY(!m_page->form().sprints.empty() && settled());
        QCOMPARE(m_page->tabBar()->currentIndex(), 0);
        QCOMPARE(m_page->tabBar()->tabText(0), "Edit Report");
        QCOMPARE(form()->heading()->text(), "Edit report");
        QCOMPARE(form()->intro()->text(), "Modify the settings for this report tool.");
        QCOMPARE(m_page->form().source, "atlassian");
        // The board is held as the full board object with its sprints, and the sprint as one of
        // them.
        QCOMPARE(
            m_page->form().board->dump(),
            R"({"id":12,"name":"Floor","sprints":[{"id":301,"name":"S14"},{"id":302,"name":"S15"}]})");
        QCOMPARE(m_page->form().sprint->dump(), R"({"id":302,"name":"S15"})");
        QCOMPARE(m_page->form().frequency, 1);
        QCOMPARE(shownChoices(),
                 (QStringList{"Atlassian", "Floor", "S15", "Sprint summary", "Daily"}));
        QCOMPARE(m_page->form().filterValues.dump(),
                 R"({"status":["todo","done"],"priority":"urgent","assignees":["a1","zz"]})");
        // The unmatched single select shows nothing but is still sent.
        QCOMPARE(control<SingleSelectFilter>("priority")->field()->currentIndex(), -1);
        // Only the first status chip is ticked, matching the row's values as the chips are
        // ordered.
        auto* status = control<MultiSelectFilter>("status");
        QCOMPARE(status->chips()[0]->isChecked(), true);
        QCOMPARE(status->chips()[1]->isChecked(), false);
        QVERIFY(!status->allLabel()->isVisible());
        // A selected chip makes room for its tick.
        for (FilterChip* chip : status->chips())
            QTRY_COMPARE(chip->width(), chip->sizeHint().width());
        // A selected id whose option is not loaded shows as the id.
        QCOMPARE(textsOf(control<DynamicSelectFilter>("assignees")->chips()),
                 (QStringList{"Lena Marsh", "zz"}));
        QVERIFY(form()->cancelButton()->isVisible());
        QCOMPARE(form()->submitButton()->text(), "Save changes");

        // Changing only the frequency still sends the row's full parameters.
        QVERIFY(pick(form()->frequencyField(), "Weekly"));
        QVERIFY(pressSubmit());
        QTRY_COMPARE(m_f->service.requestsTo(kConfig + "1/").size(), 1);
        // The body names the tool by its old frequency, datasource and tool name, and carries
        // new_frequency and the updated tool.
        QCOMPARE(m_f->service.requestsTo(kConfig + "1/").first().body,
                 QByteArray(R"({"frequency":1,"datasource":"atlassian","tool_name":"sprint",)"
                            R"("new_frequency":2,"updated_tool":{"datasource":"atlassian",)"
                            R"("tool_name":"sprint","parameters":{"board_id":"12",)"
                            R"("sprint_id":"302","status":["todo","done"],"priority":"urgent",)"
                            R"("assignees":["a1","zz"]}}})"));
        // After saving, the form leaves editing, the first tab is named for creating again, and
        // the list is shown.
        QTRY_VERIFY(!m_page->form().editingRow);
        QCOMPARE(m_page->tabBar()->tabText(0), "Create Report");
        QCOMPARE(m_page->tabBar()->currentIndex(), 1);
    }

    // A row opened for editing shows the form from its top, the heading in sight, however far
    // the form was scrolled before and whichever way the row was opened.
    void editingStartsAtTheTop_data() {
        // Rows differ in whether the form was scrolled down before and whether the row is opened
        // by click or by Enter.
        QTest::addColumn<bool>("scrolledBefore");
        QTest::addColumn<bool>("keys");
        QTest::newRow("clicked") << false << false;
        QTest::newRow("clicked after scrolling") << true << false;
        QTest::newRow("Enter after scrolling") << true << true;
    }
    void editingStartsAtTheTop() {
        QFETCH(bool, scrolledBefore);
        QFETCH(bool, keys);
        open();
        // A smaller window makes the form scroll, so a scroll position left over would show.
        m_f->window->resize(1000, 800);
        QScrollBar* scroll = form()->scrollArea()->verticalScrollBar();
        if (scrolledBefore) {
            QVERIFY(chooseJira() && waitSettled());
            QVERIFY(user_input::scrollIntoView(form()->frequencyField()));
            // Scrolling to the frequency field must move the form away from its top.
            QVERIFY(scroll->value() > 0);
        }
        QVERIFY(showList());
        if (keys) {
            ReportTableView* table = m_page->listTab()->table();
            QVERIFY(user_input::tabTo(table));
            QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            QVERIFY(clickRow(0, Action::edit));
        }
        QTRY_VERIFY(m_page->form().editingRow && settled());
        // Once the form is laid out with the row's filters.
        QTRY_VERIFY(chipsShown(control<DynamicSelectFilter>("assignees")->chips()));
        // A scrollable form makes the zero value meaningful. Without this check, a form that fits
        // would pass trivially.
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), 0);
        QWidget* viewport = form()->scrollArea()->viewport();
        const QRect heading(form()->heading()->mapTo(viewport, QPoint()),
                            form()->heading()->size());
        // The heading lies wholly in the viewport, and focus starts at the source field.
        QVERIFY(viewport->rect().contains(heading));
        // The keyboard starts there too.
        QCOMPARE(QApplication::focusWidget(), form()->sourceField());
    }

    // Tab goes through the form in reading order, the filters' fields and chips between the
    // tool and the frequency, then to the buttons; so does it once a chip is added.
    void tabFollowsTheForm() {
        // Walks the edited form with Tab and checks reading order before and after an assignee
        // chip is added.
        open();
        QVERIFY(editRow(0));
        QTRY_VERIFY(chipsShown(control<DynamicSelectFilter>("assignees")->chips()));
        QWidget* content = form()->scrollArea()->widget();
        // Tabs from the current focus until the submit button. The 60-widget cap stops a focus
        // cycle that never reaches it.
        const auto walk = [this, content] {
            QList<QWidget*> visited{QApplication::focusWidget()};
            while (visited.size() < 60 && visited.last() != form()->submitButton()) {
                QTest::keyClick(visited.last(), Qt::Key_Tab);
                visited.append(QApplication::focusWidget());
            }
            QStringList faults;
            // The steps onto the last two widgets, expected to be cancel and submit, are not held
            // to the content and order rules.
            for (qsizetype i = 1; i + 2 < visited.size(); ++i) {
                const QPoint before = visited[i - 1]->mapTo(content, QPoint());
                const QPoint after = visited[i]->mapTo(content, QPoint());
                // A step counts as moving down when the next widget starts at least half the
                // previous one's height lower. With the previous at y=100 and height 40, y≥120
                // passes. Otherwise, it must be on about the same line and further right.
                const bool below = after.y() >= before.y() + visited[i - 1]->height() / 2;
                const bool beside = std::abs(after.y() - before.y()) < visited[i]->height() &&
                                    after.x() > before.x();
                if (!content->isAncestorOf(visited[i]) || !(below || beside))
                    faults.append(visited[i]->accessibleName() + " after " +
                                  visited[i - 1]->accessibleName());
            }
            return std::pair(visited, faults);
        };
        QCOMPARE(QApplication::focusWidget(), form()->sourceField());
        auto [visited, faults] = walk();
        QCOMPARE(faults, QStringList());
        // The walk ends with frequency, cancel and submit, in that order.
        QCOMPARE(visited.mid(visited.size() - 3),
                 (QList<QWidget*>{form()->frequencyField(), form()->cancelButton(),
                                  form()->submitButton()}));
        for (FilterChip* chip : control<DynamicSelectFilter>("assignees")->chips())
            QVERIFY(visited.contains(chip));
        // Adds a third assignee chip. tabTo then resets focus to the source field before walking
        // again.
        QVERIFY(takeOption("assignees", "om", "Omar Reyes"));
        QTRY_VERIFY(chipsShown(control<DynamicSelectFilter>("assignees")->chips()));
        QVERIFY(user_input::tabTo(form()->sourceField()));
        std::tie(visited, faults) = walk();
        QCOMPARE(faults, QStringList());
        QCOMPARE(control<DynamicSelectFilter>("assignees")->chips().size(), 3);
        for (FilterChip* chip : control<DynamicSelectFilter>("assignees")->chips())
            QVERIFY(visited.contains(chip));
    }

    // Row 1 has no known source, so its tool can't be found and no filters show.
    void editingARowWhoseToolIsGone() {
        open();
        QVERIFY(editRow(1)); // "loose": no source
        QVERIFY(!m_page->form().tool);
        QVERIFY(!form()->filterArea()->isVisible());
        // The row's own frequency is enough to make the submit button active.
        QVERIFY(form()->submitButton()->isActive()); // the row's frequency
        m_f->service.clearRequests();
        // Submitting without a tool sends nothing and stays in editing.
        QVERIFY(pressSubmit());
        QCOMPARE(requestsUnderWay(), 0);
        QVERIFY(!m_page->isLoading());
        QVERIFY(m_page->form().editingRow);
        // Cancel leaves editing without a request and returns to the list with the create title
        // restored.
        QVERIFY(user_input::click(form()->cancelButton()));
        QVERIFY(!m_page->form().editingRow);
        QCOMPARE(m_page->tabBar()->currentIndex(), 1);
        QCOMPARE(m_page->tabBar()->tabText(0), "Create Report");
        QVERIFY(m_f->service.requests().isEmpty());
    }

    // A row opened for editing starts from its own parameters: the filters chosen for another
    // tool before are not sent with it.
    void editingStartsFromTheRowAlone() {
        // A single report whose tool has only a board id among its parameters.
        m_f->service.on("GET", kReports,
                        ScriptedResponse::json(200, R"({"reports":[{"id":1,"frequency":1,"tools":[
                                     {"datasource":"atlassian","tool_name":"plain",
                                      "parameters":{"board_id":"15"}}]}]})"));
        open();
        // The Xero path is completed first, so its filter values are in the form before editing
        // begins.
        QVERIFY(chooseXero() && waitSettled());
        QVERIFY(editRow(0));
        // Editing replaces those values with the row's own, and the row here has none.
        QCOMPARE(m_page->form().filterValues.dump(), "{}");
        QCOMPARE(shownChoices(), (QStringList{"Atlassian", "Web", "Plain", "Daily"}));
        m_f->service.clearRequests();
        QVERIFY(pressSubmit());
        QTRY_COMPARE(m_f->service.requestsTo(kConfig + "1/").size(), 1);
        // The body carries only the row's board id, none of the Xero filters chosen earlier.
        QCOMPARE(m_f->service.requestsTo(kConfig + "1/").first().body,
                 QByteArray(R"({"frequency":1,"datasource":"atlassian","tool_name":"plain",)"
                            R"("updated_tool":{"datasource":"atlassian","tool_name":"plain",)"
                            R"("parameters":{"board_id":"15"}}})"));
    }

    void aClosedPageTakesNoAnswer() {
        // A conflict answer held back 200 ms, so the page can be deleted while the request is
        // under way.
        ScriptedResponse slow = ScriptedResponse::json(409, "{}");
        slow.delayMs = 200;
        m_f->service.on("POST", kConfig, slow);
        open();
        QVERIFY(chooseXero() && waitSettled());
        QVERIFY(pressSubmit());
        QCOMPARE(requestsUnderWay(), 1);
        // Deleting through the QPointer nulls m_page. The page must not show the answer or reload
        // afterwards.
        delete m_page.data();
        QTRY_COMPARE(requestsUnderWay(), 0);
        QCOMPARE(m_f->service.requestsTo(kConfig).size(), 1);
        QVERIFY(m_f->popups().isEmpty());
        // The only reports request is the one from opening.
        QCOMPARE(m_f->service.requestsTo(kReports).size(), 1);
    }

    // The form with a path chosen, the list, and an edited row whose options failed to load,
    // each as the user sees it: every choice shown, no text cut, nothing outside the window.
    void theLooksShowWhatIsChosen() {
        // Checks that the page looks complete, with no cut or stray texts, and saves screenshots
        // of the form, the list and an edited row's failed filter.
        open();
        m_f->window->resize(1000, 1000);
        QVERIFY(chooseJira());
        // A second assignee is added, so the chips row holds two.
        QVERIFY(takeOption("assignees", "le", "Lena Marsh"));
        QVERIFY(waitSettled());
        QCOMPARE(shownChoices(),
                 (QStringList{"Atlassian", "Floor", "S15", "Sprint summary", "Weekly"}));
        QCOMPARE(textsOf(control<DynamicSelectFilter>("assignees")->chips()),
                 (QStringList{"Omar Reyes", "Lena Marsh"}));
        QTRY_VERIFY(chipsShown(control<DynamicSelectFilter>("assignees")->chips()));
        QCOMPARE(screen_checks::cutTexts(m_f->window.get()), QStringList());
        // outsideTheWindow lists widgets that reach past the window. An empty list means none do.
        QCOMPARE(screen_checks::outsideTheWindow(m_f->window.get()), QStringList());
        screenshot(m_f->window.get(), "reports_setup_create");

        QVERIFY(showList());
        QVERIFY(m_page->listTab()->table()->isVisible());
        QCOMPARE(screen_checks::cutTexts(m_f->window.get()), QStringList());
        screenshot(m_f->window.get(), "reports_setup_list");

        // The assignees load now fails, so the edited row's choices can only show by their ids.
        m_f->service.on("GET", kAssignees, ScriptedResponse::json(500, "{}"));
        QVERIFY(editRow(0));
        auto* assignees = control<DynamicSelectFilter>("assignees");
        // The filter is scrolled into view before its error box and chips are checked and the
        // screenshot is taken.
        QVERIFY(user_input::scrollIntoView(assignees));
        QVERIFY(assignees->errorBox()->isVisible());
        QCOMPARE(assignees->errorBox()->errorText(), "Could not load Assignees");
        QCOMPARE(textsOf(assignees->chips()), (QStringList{"a1", "zz"}));
        QTRY_VERIFY(chipsShown(assignees->chips()));
        QCOMPARE(screen_checks::cutTexts(m_f->window.get()), QStringList());
        screenshot(m_f->window.get(), "reports_setup_filter_error");
    }
};

QTEST_MAIN(TestReportsSetupPage)
#include "test_reports_setup_page.moc"
