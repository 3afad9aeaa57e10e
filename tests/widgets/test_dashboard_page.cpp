/*
 * Exercises the dashboard page against a fake service: loading and its errors, the grid's layout,
 * the hold-and-drag that swaps two tiles, the order sent afterwards, removal and refresh with
 * their popups, and work that ends after the page was hidden or deleted. init signs in and builds
 * a window with a vertical layout. openPage scripts the fetch answer, adds a page, shows the
 * window and waits until the page is idle. Tests then send synthetic mouse events to the pressed
 * chart widget, or call swapTiles, removeTile, refresh and load directly. They compare tile
 * titles, request bodies and the popups found on the window's overlay host.
 */
#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "features/chat/charts/chart_widget.h"
#include "features/chat/dashboard/dashboard_cell.h"
#include "features/chat/dashboard/dashboard_page.h"
#include "features/chat/dashboard/lifted_tile_widget.h"
#include "shell/window/window_header_bar_widget.h"
#include "support/screenshot.h"
#include "support/service_fixture.h"
#include "support/signed_in_auth.h"
#include "support/task_helpers.h"
#include "theme/dark_theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// As scripted here, fetch is a GET, refresh a POST, reorder a PUT and delete a DELETE.
const QString kFetch = QStringLiteral("/api/v1/dashboards/dashboard/fetch/");
const QString kRefresh = QStringLiteral("/api/v1/dashboards/dashboard/refresh/");
const QString kReorder = QStringLiteral("/api/v1/dashboards/dashboard/reorder-graphs/");
const QString kDelete = QStringLiteral("/api/v1/dashboards/dashboard/delete-graph/");

// A dashboard answer with graphs g1..gN titled "Chart 1".. ; ids left out where asked.
QByteArray dashboard(int count, const QList<int>& withoutId = {}) {
    QByteArray graphs;
    for (int i = 1; i <= count; ++i) {
        if (!graphs.isEmpty())
            graphs += ',';
        // Traced for dashboard(3, {2}): graphs g1, one without id, and g3, titled Chart 1 to Chart
        // 3. Each graph has Jan and Feb points of i*10 and i*12, so Chart 2 plots 20 and 24.
        const QByteArray id =
            withoutId.contains(i) ? QByteArray() : "\"id\":\"g" + QByteArray::number(i) + "\",";
        graphs += "{" + id + R"("tile":{"graph_type":"bar","title":"Chart )" +
                  QByteArray::number(i) +
                  R"(","x_label":"Month","y_label":"Amount","data":[{"x":"Jan","y":)" +
                  QByteArray::number(i * 10) + R"(},{"x":"Feb","y":)" + QByteArray::number(i * 12) +
                  R"(}]},"metadata":{"datasource":"Xero"}})";
    }
    // The empty dashboard member is written exactly as withDashboardMember searches for it.
    return R"({"dashboard":{},"graphs":[)" + graphs + "]}";
}

// The same answer with its "dashboard" member written as given (left out when empty).
QByteArray withDashboardMember(QByteArray answer, const QByteArray& member) {
    // Must match dashboard()'s text byte for byte, or replace finds nothing and the answer goes
    // out unchanged. For example, member "5" yields "dashboard":5, and an empty member drops the
    // key along with its comma.
    const QByteArray plain = R"("dashboard":{},)";
    answer.replace(plain, member.isEmpty() ? QByteArray() : R"("dashboard":)" + member + ",");
    return answer;
}

// Titles in the page's tile order, the order drags and removals are checked against.
QStringList titles(const DashboardPage& page) {
    QStringList out;
    for (const DashboardChartTile& tile : page.tiles())
        out.append(tile.title);
    return out;
}

} // namespace

// The dashboard page against a fake service: loading, the drag that swaps tiles, the order
// sent, removal and refresh with their popups.
class TestDashboardPage : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> m_fixture;
    std::unique_ptr<SignedInAuth> m_signIn;
    std::unique_ptr<QWidget> m_window;

    // The service every scripted answer and recorded request goes through.
    FakeService& service() { return m_fixture->service; }

    // The fetch is scripted before the page is built, because building it starts the load; it
    // returns only once that load has ended.
    DashboardPage* openPage(const QByteArray& answer) {
        service().on("GET", kFetch, ScriptedResponse::json(200, answer));
        auto* page = new DashboardPage(*m_signIn->auth, m_window.get());
        m_window->layout()->addWidget(page);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the window did not show");
        waitIdle(page);
        return page;
    }

    // Five seconds at most. processEvents then runs what the load's end posted, such as layout and
    // repaint.
    static void waitIdle(DashboardPage* page) {
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 5000);
        QApplication::processEvents();
    }

    // Only overlay layers whose content is a popup are listed; other layers are skipped.
    QList<std::pair<QString, QString>> popups() const {
        QList<std::pair<QString, QString>> out;
        for (OverlayLayer* layer : OverlayHost::of(m_window.get())->layers()) {
            if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content()))
                out.append({popup->title(), popup->message()});
        }
        return out;
    }

    // Null when no layer is open or the top one is not a popup.
    CustomPopupDialog* topPopup() const {
        OverlayLayer* layer = OverlayHost::of(m_window.get())->topLayer();
        return layer ? qobject_cast<CustomPopupDialog*>(layer->content()) : nullptr;
    }

    // sendEvent delivers to this one widget at once, with no implicit grab, so callers send the
    // whole gesture to the pressed widget. A release reports no buttons still held, while a press
    // or move reports the left button.
    static void sendMouse(QWidget* widget, QEvent::Type type, QPoint globalPos) {
        const QPointF local = widget->mapFromGlobal(globalPos);
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, QPointF(globalPos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Holds the tile of one cell, lifts it and lets it go over another cell; the pressed widget
    // keeps the pointer as Qt's implicit grab would.
    void dragCell(DashboardPage* page, int from, int to, bool checkLifted = false) {
        // The chart inside a cell's chart view is where a hold begins.
        QWidget* pressed = page->cell(from)->chartView()->chart();
        const QPoint start = pressed->mapToGlobal(pressed->rect().center());
        const QPoint end = page->cell(to)->mapToGlobal(page->cell(to)->rect().center());
        sendMouse(pressed, QEvent::MouseButtonPress, start);
        // The lifted copy only appears after the hold time, hence the retrying wait.
        QTRY_VERIFY(page->draggedCopy());
        // Guarded so the end can observe the copy being deleted.
        const QPointer<LiftedTileWidget> copy = page->draggedCopy();
        sendMouse(pressed, QEvent::MouseMove, end);
        if (checkLifted) {
            QVERIFY(page->cell(from)->isLifted());
            // The card at the cell's size, held where it was taken.
            QCOMPARE(copy->cardRect().size(), page->cell(from)->size());
            // taken is the press point relative to the cell's top-left, so the card keeps the
            // grip. Pressing the centre of a 488x305 cell gives taken (244,152), and the card's
            // top-left lands at end minus (244,152).
            const QPoint taken = start - page->cell(from)->mapToGlobal(QPoint(0, 0));
            QCOMPARE(copy->mapToGlobal(copy->cardRect().topLeft()), end - taken);
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(copy->chart()->graphicsEffect());
            QVERIFY(effect);
            QCOMPARE(effect->opacity(), 0.85);
            QVERIFY(!copy->chart()->removeButton());
            QVERIFY(!copy->chart()->findChild<QWidget*>("dragHandle"));
            // It rises to its full height, and its shadow shows below the card.
            QTRY_VERIFY(!copy->isRaising());
            QCOMPARE(copy->raiseLevel(), 1.0);
            QImage drawn(copy->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            copy->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            const QRect card = copy->cardRect();
            // Six pixels below the card something is drawn, while the copy's bottom row is fully
            // clear, so the shadow fades out inside the copy.
            QVERIFY(qAlpha(drawn.pixel(card.center().x(), card.bottom() + 6)) > 0);
            QCOMPARE(qAlpha(drawn.pixel(card.center().x(), copy->height() - 1)), 0);
            // Only another cell that holds a tile accepts the drop. The source cell and empty
            // cells beyond the tile count show no hover.
            const bool accepts = to != from && to < page->tiles().size();
            QCOMPARE(page->cell(to)->isHovered(), accepts);
            if (accepts)
                QTRY_COMPARE(page->cell(to)->hoverLevel(), 1.0);
        }
        // On release the copy is hidden and the page lets go of it at once; the copy itself is
        // deleted later.
        sendMouse(pressed, QEvent::MouseButtonRelease, end);
        QVERIFY(!page->draggedCopy());
        QVERIFY(copy && copy->isHidden());
        // Released with its animation once the drop's events are done.
        QTRY_VERIFY(!copy);
    }

private slots:
    // The dark theme is applied once for the whole run, before any page is built.
    void initTestCase() { applyDarkTheme(); }

    // Each test gets its own service, sign-in and window; the layout lets openPage and others add
    // widgets.
    void init() {
        m_fixture = std::make_unique<ServiceFixture>();
        m_signIn = std::make_unique<SignedInAuth>();
        m_signIn->signIn(service());
        m_window = std::make_unique<QWidget>();
        new QVBoxLayout(m_window.get());
        m_window->resize(1100, 860);
    }

    // The window goes first, taking its pages with it. settle(50) then lets deferred deletions and
    // replies run before the auth and the service they use are destroyed.
    void cleanup() {
        m_window.reset();
        settle(50);
        m_signIn.reset();
        m_fixture.reset();
    }

    void showsTheFirstSixTilesInTheGrid_data() {
        QTest::addColumn<int>("graphs");
        QTest::addColumn<int>("shown");
        QTest::newRow("eight") << 8 << 6;
        QTest::newRow("two") << 2 << 2;
    }

    // Eight graphs still give six tiles; the loop then checks every one of the kMaxTiles cells.
    void showsTheFirstSixTilesInTheGrid() {
        QFETCH(int, graphs);
        QFETCH(int, shown);
        DashboardPage* page = openPage(dashboard(graphs));
        QCOMPARE(page->tiles().size(), shown);
        QCOMPARE(page->tiles().first().title, QStringLiteral("Chart 1"));
        QCOMPARE(page->tiles().first().id, QStringLiteral("g1"));
        QVERIFY(!page->emptyLabel()->isVisible());
        // Two columns with a 24 px gap, each cell width/1.6 high, truncated. For a 1000 px parent:
        // width 488 and height 305, so cell 1 sits at x 512 and cell 2 at y 329.
        const int width = (page->cell(0)->parentWidget()->width() - 24) / 2;
        for (int i = 0; i < DashboardPage::kMaxTiles; ++i) {
            QCOMPARE(page->cell(i)->hasTile(), i < shown);
            QCOMPARE(page->cell(i)->width(), width);
            QCOMPARE(page->cell(i)->height(), int(width / 1.6));
        }
        QCOMPARE(page->cell(1)->x(), width + 24);
        QCOMPARE(page->cell(2)->y(), int(width / 1.6) + 24);
        if (shown > 0)
            QVERIFY(page->cell(0)->chartView()->findChild<QWidget*>("dragHandle"));
    }

    // "dashboard" may be an object or missing, and null counts as missing; anything else fails
    // the load.
    void theDashboardMemberIsAnObjectOrMissing_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<bool>("loads");
        QTest::newRow("object") << QByteArray("{}") << true;
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("number") << QByteArray("5") << false;
        QTest::newRow("list") << QByteArray("[]") << false;
    }
    void theDashboardMemberIsAnObjectOrMissing() {
        QFETCH(QByteArray, member);
        QFETCH(bool, loads);
        DashboardPage* page = openPage(withDashboardMember(dashboard(2), member));
        // A failed load leaves no tiles and sets an error text; a good one sets none.
        QCOMPARE(page->tiles().size(), loads ? 2 : 0);
        QCOMPARE(page->errorText().has_value(), !loads);
    }

    void anEmptyDashboardSaysSo() {
        DashboardPage* page = openPage(R"({"dashboard":{},"graphs":[]})");
        QVERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(),
                 QStringLiteral("No graphs are configured for this dashboard yet."));
    }

    void aFailedLoadKeepsTheTilesAndShowsTheError() {
        DashboardPage* page = openPage(dashboard(3));
        // The second load fails with 403: the three tiles stay and the error reads "Exception:
        // 403:" followed by the server's message.
        service().on("GET", kFetch,
                     ScriptedResponse::json(403, R"({"server_message":"Not allowed"})"));
        awaitTask(page->load());
        QCOMPARE(page->tiles().size(), 3);
        QCOMPARE(page->errorText(), QStringLiteral("Exception: 403:Not allowed"));
        QVERIFY(page->errorLabel()->isVisible());
        QCOMPARE(page->errorLabel()->text(), QStringLiteral("Exception: 403:Not allowed"));
        QVERIFY(!page->isBusy());
        QVERIFY(page->refreshButton()->isEnabled());
        // A dashboard member of the wrong type fails the load too.
        service().on("GET", kFetch, ScriptedResponse::json(200, R"({"dashboard":[],"graphs":[]})"));
        awaitTask(page->load());
        QCOMPARE(page->tiles().size(), 3);
        QVERIFY(page->errorText().has_value());
    }

    void dragSwapsTwoTilesAndSendsTheOrder() {
        service().on("PUT", kReorder, ScriptedResponse::json(200, R"({"server_message":"ok"})"));
        DashboardPage* page = openPage(dashboard(4));
        // Dragging cell 0 onto cell 3 swaps just those two tiles; cells 1 and 2 keep theirs.
        dragCell(page, 0, 3, true);
        QCOMPARE(titles(*page), (QStringList{"Chart 4", "Chart 2", "Chart 3", "Chart 1"}));
        QCOMPARE(page->cell(0)->chartView()->tile().title, QStringLiteral("Chart 4"));
        QTRY_COMPARE(service().requestsTo(kReorder).size(), 1);
        // Every tile with an id is sent, positions counted from 0 in the new order.
        QCOMPARE(service().requestsTo(kReorder).first().body,
                 QByteArray(R"({"graph_order":[{"graph_id":"g4","position":0},)"
                            R"({"graph_id":"g2","position":1},{"graph_id":"g3","position":2},)"
                            R"({"graph_id":"g1","position":3}]})"));
        QVERIFY(!page->isBusy());
    }

    void dropOnItselfOrAnEmptyCellChangesNothing_data() {
        QTest::addColumn<int>("target");
        // Target 4 is a cell without a tile, since only three are loaded.
        QTest::newRow("itself") << 1;
        QTest::newRow("empty cell") << 4;
    }

    void dropOnItselfOrAnEmptyCellChangesNothing() {
        QFETCH(int, target);
        DashboardPage* page = openPage(dashboard(3));
        dragCell(page, 1, target, true);
        QCOMPARE(titles(*page), (QStringList{"Chart 1", "Chart 2", "Chart 3"}));
        QVERIFY(!page->cell(1)->isLifted());
        // Waiting first shows that no reorder is sent late either.
        settle(100);
        QVERIFY(service().requestsTo(kReorder).isEmpty());
    }

    void aShortPressLiftsNothing() {
        DashboardPage* page = openPage(dashboard(2));
        QWidget* pressed = page->cell(0)->chartView()->chart();
        const QPoint at = pressed->mapToGlobal(pressed->rect().center());
        sendMouse(pressed, QEvent::MouseButtonPress, at);
        // The press arms a pending hold; releasing before the hold time disarms it, so no copy is
        // ever made.
        QVERIFY(page->isHoldPending());
        sendMouse(pressed, QEvent::MouseButtonRelease, at);
        QVERIFY(!page->isHoldPending());
        QVERIFY(!page->draggedCopy());
        QVERIFY(!page->cell(0)->isLifted());
    }

    // A press that moves as far as the drag distance before the half second is up is no hold;
    // shorter wobbles still are.
    void aMovingPressLiftsNothing_data() {
        // A wobble moves by one pixel less than the drag distance d and stays a hold. Moving d
        // along one axis ends it, and so does (d-1, d-1): both axes together count, not each on
        // its own.
        QTest::addColumn<QPoint>("moved"); // in units of the drag distance, then pixels
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("held");
        QTest::newRow("a wobble") << QPoint(1, 0) << -1 << true;
        QTest::newRow("the drag distance") << QPoint(1, 0) << 0 << false;
        QTest::newRow("farther, upwards") << QPoint(0, -3) << 0 << false;
        QTest::newRow("diagonally") << QPoint(1, 1) << -1 << false;
    }
    void aMovingPressLiftsNothing() {
        QFETCH(QPoint, moved);
        QFETCH(int, extra);
        QFETCH(bool, held);
        DashboardPage* page = openPage(dashboard(2));
        QWidget* pressed = page->cell(0)->chartView()->chart();
        const QPoint at = pressed->mapToGlobal(pressed->rect().center());
        const int distance = QApplication::startDragDistance();
        // extra only changes an axis that moves.
        const QPoint offset(moved.x() * distance + (moved.x() ? extra : 0),
                            moved.y() * distance + (moved.y() ? extra : 0));
        sendMouse(pressed, QEvent::MouseButtonPress, at);
        sendMouse(pressed, QEvent::MouseMove, at + offset);
        QCOMPARE(page->isHoldPending(), held);
        // Coming back does not arm it again.
        sendMouse(pressed, QEvent::MouseMove, at);
        QCOMPARE(page->isHoldPending(), held);
        // A hold that survived the wobble still lifts its copy after the hold time.
        if (held)
            QTRY_VERIFY(page->draggedCopy());
        // The release is at the starting point, so nothing is swapped in any row.
        sendMouse(pressed, QEvent::MouseButtonRelease, at);
        QVERIFY(!page->cell(0)->isLifted());
        QCOMPARE(titles(*page), (QStringList{"Chart 1", "Chart 2"}));
    }

    void hidingTheWindowEndsADragWithoutADrop() {
        DashboardPage* page = openPage(dashboard(3));
        QWidget* pressed = page->cell(0)->chartView()->chart();
        const QPoint target = page->cell(1)->mapToGlobal(page->cell(1)->rect().center());
        sendMouse(pressed, QEvent::MouseButtonPress, pressed->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(page->draggedCopy());
        sendMouse(pressed, QEvent::MouseMove, target);
        QVERIFY(page->cell(1)->isHovered());
        // Hiding ends the drag at once: the checks below run without waiting.
        m_window->hide();
        // Nothing is left lifted, nor fading, out of sight.
        QVERIFY(!page->draggedCopy());
        QVERIFY(!page->cell(0)->isLifted());
        QVERIFY(!page->cell(1)->isHovered());
        QCOMPARE(page->cell(1)->hoverLevel(), 0.0);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The release that follows later drops nothing.
        sendMouse(pressed, QEvent::MouseMove, target);
        sendMouse(pressed, QEvent::MouseButtonRelease, target);
        QCOMPARE(titles(*page), (QStringList{"Chart 1", "Chart 2", "Chart 3"}));
        settle(100);
        QVERIFY(service().requestsTo(kReorder).isEmpty());
    }

    void aTileWithoutIdIsSwappedButLeftOutOfTheOrder() {
        service().on("PUT", kReorder, ScriptedResponse::json(200, "{}"));
        // Graph 2 has no id.
        DashboardPage* page = openPage(dashboard(3, {2}));
        page->swapTiles(0, 1);
        // The tile without an id still swaps locally.
        QCOMPARE(titles(*page), (QStringList{"Chart 2", "Chart 1", "Chart 3"}));
        QTRY_COMPARE(service().requestsTo(kReorder).size(), 1);
        // The order leaves it out and numbers the rest consecutively: g3 is at position 1, not 2.
        QCOMPARE(service().requestsTo(kReorder).first().body,
                 QByteArray(R"({"graph_order":[{"graph_id":"g1","position":0},)"
                            R"({"graph_id":"g3","position":1}]})"));
        // Its remove button does nothing.
        page->cell(0)->chartView()->removeButton()->click();
        settle(50);
        QVERIFY(popups().isEmpty());
    }

    void overlappingSwapsEndWithTheLastOrder() {
        int handled = 0;
        service().on("PUT", kReorder, [&](const RecordedRequest&) {
            ++handled;
            // The first reorder fails with 500; every reply takes 150 ms.
            ScriptedResponse r = ScriptedResponse::json(handled == 1 ? 500 : 200, "{}");
            r.delayMs = 150;
            return r;
        });
        DashboardPage* page = openPage(dashboard(3));
        page->swapTiles(0, 1); // on its way
        page->swapTiles(1, 2); // waits, then is overtaken
        page->swapTiles(0, 2); // the last order
        // Traced: [1,2,3] becomes [2,1,3], which is sent, then [2,3,1], which waits, then [1,3,2],
        // which replaces the waiting one.
        QCOMPARE(titles(*page), (QStringList{"Chart 1", "Chart 3", "Chart 2"}));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSendingOrder(), 5000);
        const QList<RecordedRequest> sent = service().requestsTo(kReorder);
        // Two requests: the first swap's order, then only the last one. The middle order is never
        // sent.
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].body.startsWith(R"({"graph_order":[{"graph_id":"g2","position":0})"));
        QCOMPARE(sent[1].body,
                 QByteArray(R"({"graph_order":[{"graph_id":"g1","position":0},)"
                            R"({"graph_id":"g3","position":1},{"graph_id":"g2","position":2}]})"));
        // The first request's failure does not put an older order back.
        QCOMPARE(titles(*page), (QStringList{"Chart 1", "Chart 3", "Chart 2"}));
    }

    void removalAsksFirst() {
        service().on("DELETE", kDelete,
                     ScriptedResponse::json(200, R"({"server_message":"Graph gone"})"));
        DashboardPage* page = openPage(dashboard(3));
        // Removing asks first; Cancel must leave the three tiles and send nothing.
        page->cell(1)->chartView()->removeButton()->click();
        CustomPopupDialog* ask = topPopup();
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("Remove Graph"));
        QCOMPARE(
            ask->message(),
            QStringLiteral("Are you sure you want to remove \"Chart 2\" from your dashboard?"));
        QCOMPARE(ask->closeButton()->text(), QStringLiteral("Cancel"));
        ask->closeButton()->click();
        settle(50);
        QCOMPARE(page->tiles().size(), 3);
        QVERIFY(service().requestsTo(kDelete).isEmpty());

        page->cell(1)->chartView()->removeButton()->click();
        ask = topPopup();
        QVERIFY(ask && ask->actionButton());
        QCOMPARE(ask->actionButton()->text(), QStringLiteral("Remove"));
        ask->actionButton()->click();
        QTRY_COMPARE(page->tiles().size(), 2);
        waitIdle(page);
        // The delete names the graph by id. The later tiles shift up, leaving the last of the
        // three cells empty, and the success popup shows the server's message.
        QCOMPARE(service().requestsTo(kDelete).first().body, QByteArray(R"({"graph_id":"g2"})"));
        QCOMPARE(titles(*page), (QStringList{"Chart 1", "Chart 3"}));
        QVERIFY(page->cell(1)->hasTile());
        QVERIFY(!page->cell(2)->hasTile());
        QTRY_VERIFY(popups().contains(
            std::pair{QStringLiteral("Graph Removed"), QStringLiteral("Graph gone")}));
    }

    void aRemovalFinishingAfterASwapRemovesItsOwnTile() {
        ScriptedResponse slow = ScriptedResponse::json(200, "{}");
        slow.delayMs = 200;
        service().on("DELETE", kDelete, slow);
        service().on("PUT", kReorder, ScriptedResponse::json(200, "{}"));
        DashboardPage* page = openPage(dashboard(3));
        // Chart 1 is removed, with its delete delayed 200 ms.
        page->cell(0)->chartView()->removeButton()->click();
        topPopup()->actionButton()->click();
        QTRY_VERIFY(page->isBusy());
        // The swap a drag would make while the request runs.
        page->swapTiles(0, 2);
        waitIdle(page);
        QCOMPARE(titles(*page), (QStringList{"Chart 3", "Chart 2"}));
    }

    void aFailedRemovalKeepsTheTile() {
        service().on("DELETE", kDelete, ScriptedResponse::json(404, "{}"));
        DashboardPage* page = openPage(dashboard(2));
        page->cell(0)->chartView()->removeButton()->click();
        topPopup()->actionButton()->click();
        QTRY_VERIFY(popups().contains(std::pair{
            QStringLiteral("Remove Graph Failed"),
            QStringLiteral(
                "Failed to remove graph. Please try again or contact your administrator.")}));
        // After the 404 popup both tiles remain and the page is no longer busy.
        QCOMPARE(page->tiles().size(), 2);
        QVERIFY(!page->isBusy());
    }

    void refreshShowsItsTextAndLoadsAgain() {
        service().on("POST", kRefresh,
                     ScriptedResponse::json(200, R"({"server_message":"Fresh numbers"})"));
        DashboardPage* page = openPage(dashboard(2));
        service().on("GET", kFetch, ScriptedResponse::json(200, dashboard(4)));
        page->refreshButton()->click();
        // Right after the click the page is busy and refresh is disabled, before any answer.
        QVERIFY(page->isBusy());
        QVERIFY(!page->refreshButton()->isEnabled());
        QTRY_COMPARE(page->tiles().size(), 4);
        waitIdle(page);
        QVERIFY(page->refreshButton()->isEnabled());
        QVERIFY(popups().contains(
            std::pair{QStringLiteral("Dashboard Refreshed"), QStringLiteral("Fresh numbers")}));
        // Two fetches: the opening one and the reload after the refresh, which brought four tiles.
        QCOMPARE(service().requestsTo(kFetch).size(), 2);
    }

    void aFailedRefreshSaysSo() {
        service().on("POST", kRefresh, ScriptedResponse::json(500, "{}"));
        DashboardPage* page = openPage(dashboard(2));
        awaitTask(page->refresh());
        QVERIFY(popups().contains(std::pair{
            QStringLiteral("Refresh Dashboard Failed"),
            QStringLiteral("Failed to refresh dashboard. Please try again or contact your "
                           "administrator.")}));
        QVERIFY(!page->isBusy());
        // A failed refresh shows only the popup: no error text on the page and no reload.
        QVERIFY(!page->errorText());
        QCOMPARE(page->tiles().size(), 2);
        QCOMPARE(service().requestsTo(kFetch).size(), 1);
    }

    // The chat page keeps the dashboard of a left tab, hidden: a refresh or a removal that ends
    // there changes nothing and shows no popup over the chat.
    void whatEndsAfterTheTabWasLeftShowsNothing_data() {
        QTest::addColumn<bool>("removal");
        QTest::addColumn<int>("status");
        QTest::newRow("refreshed") << false << 200;
        QTest::newRow("refresh failed") << false << 500;
        QTest::newRow("removed") << true << 200;
        QTest::newRow("removal failed") << true << 404;
    }
    void whatEndsAfterTheTabWasLeftShowsNothing() {
        QFETCH(bool, removal);
        QFETCH(int, status);
        ScriptedResponse answer = ScriptedResponse::json(status, R"({"server_message":"Done"})");
        answer.delayMs = 100;
        service().on(removal ? "DELETE" : "POST", removal ? kDelete : kRefresh, answer);
        // The chat page's tabs: the dashboard in a stack, with the chat beside it.
        auto* tabs = new QStackedWidget(m_window.get());
        auto* chat = new QWidget;
        tabs->addWidget(chat);
        m_window->layout()->addWidget(tabs);
        service().on("GET", kFetch, ScriptedResponse::json(200, dashboard(3)));
        // Built without a parent; adding it to the stack gives it one.
        auto* page = new DashboardPage(*m_signIn->auth);
        tabs->addWidget(page);
        tabs->setCurrentWidget(page);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        waitIdle(page);

        // A removal task first asks, so its action is clicked and the delete is awaited as sent
        // before the tab is left.
        QCoro::Task<> ending = removal ? page->removeTile(1) : page->refresh();
        if (removal) {
            topPopup()->actionButton()->click();
            QTRY_COMPARE(service().requestsTo(kDelete).size(), 1);
        }
        // Switching tabs before the 100 ms answer arrives means the task ends while the page is
        // hidden.
        tabs->setCurrentWidget(chat);
        awaitTask(std::move(ending));
        QVERIFY(popups().isEmpty());
        // Even a successful removal leaves all three tiles, and there is no reload.
        QCOMPARE(page->tiles().size(), 3);
        QCOMPARE(service().requestsTo(kFetch).size(), 1);
    }

    // The focus that the removal's busy layer and popups take goes back where it was, never on
    // to the title bar's buttons above the page.
    void focusStaysOffTheTitleBarAfterARemoval_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<int>("tiles"); // the last one is removed
        QTest::newRow("from the keyboard") << true << 3;
        QTest::newRow("from the keyboard, the only tile") << true << 1;
        QTest::newRow("clicked, the only tile") << false << 1;
    }
    void focusStaysOffTheTitleBarAfterARemoval() {
        QFETCH(bool, byKeyboard);
        QFETCH(int, tiles);
        service().on("DELETE", kDelete,
                     ScriptedResponse::json(200, R"({"server_message":"Graph gone"})"));
        // A header bar placed above the page in the window's layout, whose buttons focus must not
        // reach.
        auto* bar = new WindowHeaderBarWidget(nullptr, nullptr, m_window.get());
        m_window->layout()->addWidget(bar);
        DashboardPage* page = openPage(dashboard(tiles));
        // The window must be active for focus to move at all.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QToolButton* remove = page->cell(tiles - 1)->chartView()->removeButton();
        if (byKeyboard) {
            // Focused as by Tab, then activated with Space, as a keyboard user would.
            remove->setFocus(Qt::TabFocusReason);
            QTest::keyClick(remove, Qt::Key_Space);
        } else {
            // From nothing focused; the click gives the grid's scroll area the focus.
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            QTest::mouseClick(remove, Qt::LeftButton);
        }
        QVERIFY(topPopup());
        topPopup()->actionButton()->click();
        QTRY_VERIFY(popups().contains(
            std::pair{QStringLiteral("Graph Removed"), QStringLiteral("Graph gone")}));
        waitIdle(page);
        topPopup()->closeButton()->click();
        QTRY_VERIFY(popups().isEmpty());
        QWidget* focused = QApplication::focusWidget();
        // On failure the message names the focused widget by its accessible name.
        QVERIFY2(!focused || !bar->isAncestorOf(focused),
                 qPrintable(focused ? focused->accessibleName() : QString()));
        QCOMPARE(page->tiles().size(), tiles - 1);
    }

    void signedOutPageAsksToSignIn() {
        // A second sign-in helper that is never signed in.
        auto signedOut = std::make_unique<SignedInAuth>();
        auto* page = new DashboardPage(*signedOut->auth, m_window.get());
        m_window->layout()->addWidget(page);
        m_window->show();
        // The error is shown already after building, without waiting for any load.
        QCOMPARE(page->errorText(),
                 QStringLiteral("You are not authenticated. Please log in again."));
        awaitTask(page->refresh());
        QVERIFY(popups().contains(
            std::pair{QStringLiteral("Not Authenticated"),
                      QStringLiteral("You are not authenticated. Please log in again.")}));
        // The service of the signed-in fixture sees no fetch from this page.
        QVERIFY(service().requestsTo(kFetch).isEmpty());
        // Deleted here because the page refers to signedOut's auth, which is destroyed when this
        // test returns, while the window would keep the page alive until cleanup.
        delete page;
    }

    void aPageClosedDuringALoadIsLeftAlone() {
        ScriptedResponse slow = ScriptedResponse::json(200, dashboard(2));
        slow.delayMs = 150;
        service().on("GET", kFetch, slow);
        auto* page = new DashboardPage(*m_signIn->auth, m_window.get());
        // Busy straight after building, as building starts the load.
        QVERIFY(page->isBusy());
        delete page;
        settle(300);
        // Deleting the page mid-load still leaves the one request sent, and the late reply lands
        // on nothing.
        QCOMPARE(service().requestsTo(kFetch).size(), 1);
    }

    void screenshotOfFourTiles() {
        DashboardPage* page = openPage(dashboard(4));
        QTest::qWait(300);
        screenshot(m_window.get(), QStringLiteral("dashboard_four_tiles"));
        QCOMPARE(page->tiles().size(), 4);
        // The drag screenshot is only taken when the screenshot directory variable is set.
        if (qEnvironmentVariableIsEmpty("WEMBRA_SCREENSHOT_DIR"))
            return;
        // Mid-drag: the first tile lifted and held partly over the fourth.
        QWidget* pressed = page->cell(0)->chartView()->chart();
        const QPoint start = pressed->mapToGlobal(pressed->rect().center());
        // Held 90 px left of and 50 px above cell 3's centre, partly over it.
        const QPoint over =
            page->cell(3)->mapToGlobal(page->cell(3)->rect().center()) + QPoint(-90, -50);
        sendMouse(pressed, QEvent::MouseButtonPress, start);
        QTRY_VERIFY(page->draggedCopy());
        sendMouse(pressed, QEvent::MouseMove, over);
        QTest::qWait(400);
        screenshot(m_window.get(), QStringLiteral("dashboard_drag"));
        // Released back at the start, the page's own cell, so the order stays as it was.
        sendMouse(pressed, QEvent::MouseButtonRelease, start);
    }
};

QTEST_MAIN(TestDashboardPage)
#include "test_dashboard_page.moc"
