/*
 * Checks that three tick lists (a permission panel, the tenancy list of the add-client dialog and
 * the SharePoint site page) change a row's tick exactly once, whatever way the user changes it.
 * Each builder method shows its screen on the fixture and returns a TickScreen: the TickListView
 * plus a closure that reads the screen's own record of the first row. togglesOnce runs once for
 * each screen and Way from its data table: it changes the first row, then checks for one
 * dataChanged signal, a flipped check state and a record that follows. disabledRowsKeepTheirTick
 * checks that a row with no id ignores both a click and the accessible Toggle.
 */
#include "components/tick_list_view.h"
#include "core/json.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_site_addition_page.h"
#include "features/users/add_client_dialog.h"
#include "features/users/permissions/permission_panel.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// The SharePoint page requests these two paths; sites() scripts answers for both before the page
// is created, so that its first load finds them.
constexpr char kAvailable[] = "/api/v1/core/sharepoint/get-available-sites/";
constexpr char kConnected[] = "/api/v1/core/sharepoint/connected-sites/";

// How the user changes a tick.
enum class Way { box, name, space, accessibleToggle };

// A tick list on its screen, and what the screen holds of the first row's tick.
struct TickScreen {
    // The view that gets clicked; togglesOnce requires it to be visible.
    TickListView* list = nullptr;
    // Reads the screen's model or record, not the view, so a change that reached only the view's
    // check state would still fail.
    std::function<bool()> firstTicked;
};

} // namespace

// Lets Way be a QTest data column, for addColumn<Way> and QFETCH.
Q_DECLARE_METATYPE(Way)

// The three tick lists (a permission's, a tenancy's in the add-client dialog, a SharePoint
// site's): a click on the box or on the name, Space, and the accessible Toggle each change the
// tick once, on the screen's own record too.
class TestTickRows : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;

    // Contacts, the first row, starts unticked and Deals ticked, so the first row meets
    // togglesOnce's starting check; the closure reads hasPermission of entry 0 from the panel's
    // tick model.
    TickScreen permissions() {
        auto* panel = new PermissionPanel;
        panel->ticks()->setPermissions(Json::parse(
            R"([{"permission":"hs.contacts","name":"Contacts","hasPermission":false},
                {"permission":"hs.deals","name":"Deals","hasPermission":true}])"));
        m_f->show(panel);
        return {panel->list(), [panel] {
                    return panel->ticks()->permissions()[0].value("hasPermission", false);
                }};
    }

    // x1 is the first row and starts unticked; the closure asks whether the dialog's ticked ids
    // now hold x1.
    TickScreen tenancies() {
        ClientSources sources;
        sources.hasXero = true;
        sources.xeroTenants = Json::parse(
            R"([{"tenant_id":"x1","tenant_name":"ACME Holdings"},{"tenant_id":"x2","tenant_name":"Bolt Ltd"}])");
        auto* dialog = m_f->show(new AddClientDialog(*m_f->provider, sources));
        return {dialog->tenantList(), [dialog] {
                    return dialog->tickedIds().contains("x1");
                }};
    }

    // s-b is already connected and s-a is not, so the first row starts unticked; the closure
    // counts any pending change as a change of the first row.
    TickScreen sites() {
        m_f->service.on("GET", kAvailable, ScriptedResponse::json(200, R"({"available_sites":[
            {"site_id":"s-a","group_name":"Accounts"},{"site_id":"s-b","group_name":"Board"}]})"));
        m_f->service.on("GET", kConnected,
                        ScriptedResponse::json(200, R"([{"site_id":"s-b","group_name":"Board"}])"));
        auto* page =
            m_f->show(new SharepointSiteAdditionPage(*m_f->provider, m_f->router, m_f->services()));
        // Without the loaded rows there is nothing to click, so the whole run stops rather than
        // one row failing.
        if (!QTest::qWaitFor([page] { return !page->isBusy(); }))
            qFatal("the sites did not load");
        return {page->siteList(), [page] {
                    return !page->pendingChanges().isEmpty(); // only the first site can differ
                }};
    }

    // Maps a data-row name to its builder; any name other than the first two builds the sites
    // screen.
    TickScreen screen(const QString& name) {
        if (name == u"permissions")
            return permissions();
        if (name == u"tenancies")
            return tenancies();
        return sites();
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    // Runs before every data row, so each row starts on a new fixture with no shown widgets or
    // scripted answers left over.
    void init() { m_f = std::make_unique<SourcePageFixture>(); }
    void cleanup() { m_f.reset(); }

    // Three screens times four ways gives 12 rows, tagged like "permissions, the box".
    void togglesOnce_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Way>("way");
        for (const char* screen : {"permissions", "tenancies", "sites"}) {
            // A QByteArray, so that adding the suffix gives the byte string that newRow takes as a
            // tag.
            const QByteArray name(screen);
            QTest::newRow(name + ", the box") << QString(screen) << Way::box;
            QTest::newRow(name + ", the name") << QString(screen) << Way::name;
            QTest::newRow(name + ", Space") << QString(screen) << Way::space;
            QTest::newRow(name + ", accessible toggle") << QString(screen) << Way::accessibleToggle;
        }
    }
    void togglesOnce() {
        QFETCH(QString, screen);
        QFETCH(Way, way);
        const TickScreen shown = this->screen(screen);
        TickListView* list = shown.list;
        QVERIFY(list->isVisible());
        QAbstractItemModel* model = list->model();
        const QModelIndex first = model->index(0, 0);
        // Taken from the model, so the later checks can compare against the view's own state.
        const bool before = first.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        QCOMPARE(shown.firstTicked(), false);
        // Attached only after the screen is built, so the loading's own dataChanged signals are
        // not counted.
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

        const QRect row = list->visualRect(first);
        switch (way) {
        case Way::box:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->boxRect(0).center());
            break;
        case Way::name:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(list->boxRect(0).right() + 30, row.center().y()));
            break;
        case Way::space:
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Home);
            // Home must make row 0 current, or Space would tick another row.
            QCOMPARE(list->currentIndex().row(), 0);
            QTest::keyClick(list, Qt::Key_Space);
            break;
        case Way::accessibleToggle: {
            // Child 0 of the list's accessible interface is the first row.
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(list)->child(0);
            QVERIFY(item->state().checkable);
            QCOMPARE(bool(item->state().checked), before);
            // Toggle must be listed first among the row's actions.
            QCOMPARE(item->actionInterface()->actionNames().first(),
                     QAccessibleActionInterface::toggleAction());
            item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(bool(item->state().checked), !before);
            break;
        }
        }
        // Exactly one signal: a path that handled the same input twice would show 2 here.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(first.data(Qt::CheckStateRole).toInt() == Qt::Checked, !before);
        QCOMPARE(shown.firstTicked(), true);

        // A second click takes it back, once more.
        if (way == Way::box || way == Way::name) {
            // The second click lands on the box even for the name way, and the spy's count keeps
            // adding up from the first change.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->boxRect(0).center());
            QCOMPARE(changes.size(), 2);
            QCOMPARE(shown.firstTicked(), false);
        }
    }

    // A row that cannot be ticked (an entry the service gave no id) keeps its tick whatever
    // the user does, and offers no Toggle.
    void disabledRowsKeepTheirTick() {
        // The only tenant has a company name but no id, so its row cannot be ticked.
        ClientSources sources;
        sources.hasQB = true;
        sources.qbTenants = Json::parse(R"([{"company_name":"No Id Inc"}])");
        auto* dialog = m_f->show(new AddClientDialog(*m_f->provider, sources));
        TickListView* list = dialog->tenantList();
        QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);
        // A click on the box is tried first, then the Toggle action that the row does not offer,
        // and neither may change anything.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->boxRect(0).center());
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(list)->child(0);
        QVERIFY(item->state().disabled);
        QVERIFY(!item->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(changes.size(), 0);
        QVERIFY(dialog->tickedIds().isEmpty());
    }
};

// Creates the application and runs every private slot; the .moc include is there because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTickRows)
#include "test_tick_rows.moc"
