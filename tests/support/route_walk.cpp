/*
 * Walks every route of the route table in the real program, built on a fake service with the demo
 * routes and a fake chat socket. A sample table names one or more locations per route and the
 * roles that may reach each one. tableProblem checks that the table covers each route and that
 * each location matches its route. For each walk, State starts a fresh Program, signs in as the
 * role, and opens each sample by router or tray menu. It waits until the page has settled, checks
 * what the router shows, and hands the window to the visitor. Then it skips any guide and returns
 * the window to its size.
 */
#include "support/route_walk.h"

#include "app/ask_wembra_ai.h"
#include "components/busy_layer_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/guide/guide_button.h"
#include "components/guide/guide_card_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "components/icon_button_widget.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "components/text_link_widget.h"
#include "core/gate.h"
#include "core/http_transport.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/session.h"
#include "datasources/data_source_registry.h"
#include "features/settings/sources_setup/source_order.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_routes.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/popups/greeting_popup_widget.h"
#include "shell/popups/logged_in_flow_wrapper.h"
#include "shell/popups/setup_needed_popup.h"
#include "shell/popups/welcome_message_popup.h"
#include "shell/router/app_router.h"
#include "shell/router/route_location.h"
#include "shell/router/route_table.h"
#include "shell/router/router_view.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/app_window.h"
#include "support/fake_chat_socket.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/fake_service.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

using enum WalkRole;
using Way = RouteSample::Way;

// Long enough for a loaded machine under the sanitizers; a page settles in a fraction of it.
constexpr int kSettleLimitMs = 15000;
// The conditions must hold on this many checks in a row: work queued for the next turn of the
// event loop (a page's deferred load, a guide opened after the first frame) shows by then.
constexpr int kQuietChecks = 3;

// Lead maps to user type 10, agent to 20, and any other role to 30. The first demo account of that
// type is returned; none of that type stops the run.
const DemoAccount& accountOf(WalkRole role) {
    const int type = role == lead ? 10 : role == agent ? 20 : 30;
    for (const DemoAccount& account : demoAccounts()) {
        if (account.userType == type)
            return account;
    }
    qFatal("no demo account for a role");
}

QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Builds every sample once: the fixed locations, then two per data source, then the rest, then one
// reset-password location per signed-in role.
QList<RouteSample> buildSamples() {
    const QList<WalkRole> out{signedOut};
    const QList<WalkRole> leadOnly{lead};
    const QList<WalkRole> staff{lead, agent};
    const QList<WalkRole> everyone{lead, agent, client};
    const auto s = [](const char* text) {
        return QString::fromLatin1(text);
    };
    // Entries that give no way take RouteSample's default; "settings" appears twice, once plainly
    // and once with its guide, which only the lead is given.
    QList<RouteSample> samples = {
        {s("splash"), s("/splash"), out, Way::restore},
        {s("trayChat"), s("/tray-chat"), everyone, Way::miniChat},
        {s("logo"), s("/logo"), everyone, Way::logoButton},
        {s("login"), s("/login"), out},
        {s("forgotPassword"), s("/login/forgot"), out},
        {s("forgotPasswordContinue"),
         route_location::build(s("/login/forgot/continue"),
                               {{s("email"), accountOf(lead).username}}),
         out},
        {s("verifyAccount"), s("/login/verify"), out},
        {s("chat"), s("/chat"), everyone},
        // The hub's rows decide who reaches a settings page (SettingsPage): the lead every one,
        // agents the password, users, permissions and reports, clients the password and reports.
        {s("settings"), s("/settings"), everyone},
        {s("settings"), s("/settings?guide=true"), leadOnly},
        {s("companyProfile"), s("/settings/company-profile"), leadOnly},
        {s("setupGuide"), s("/settings/setup-guide"), leadOnly},
        {s("reportsSetup"), s("/settings/reports-setup"), everyone},
        {s("sourcesSetup"), s("/settings/sources-setup"), leadOnly},
        {s("sourcesSetup"), s("/settings/sources-setup?guide=true"), leadOnly},
    };
    // Each source's page, with and without its guide, at the address its tile opens.
    for (const QString& key : DataSourceRegistry::keys()) {
        // The route name comes from matching the location; a location the table does not match
        // gets an empty name, which tableProblem reports as route "?".
        for (const bool guide : {false, true}) {
            const QString location = source_order::sourceSettingsPath(key, false, guide);
            const std::optional<RouteMatch> match = route_table::match(location);
            samples.append({match ? match->name : QString(), location, leadOnly});
        }
    }
    samples += {
        {s("sharepointSiteAddition"), s("/settings/sources-setup/sharepoint/sharepoint-addition"),
         leadOnly},
        {s("xeroMultiTenant"), s("/settings/sources-setup/xero-multi-tenant"), leadOnly},
        {s("qbMultiTenant"), s("/settings/sources-setup/qb-multi-tenant"), leadOnly},
        {s("googleDrivePicker"), s("/settings/sources-setup/google-drive/google-drive-picker"),
         leadOnly},
        {s("userSetup"), s("/settings/user-setup"), staff},
        {s("clientManagement"),
         s("/settings/user-setup/client-management/") +
             QString::number(accountOf(client).profileId),
         staff},
        {s("userPermissions"), s("/settings/user-permissions"), staff},
        // Shown to the lead while SharePoint is connected, as it is for the demo firm.
        {s("cacheStatus"), s("/settings/cache-status"), leadOnly},
        {s("sharepointBrowser"), s("/settings/cache-status/browse"), leadOnly},
        {s("resetPasswordStart"), s("/settings/reset-password"), everyone},
    };
    // Each role asks for its own address.
    for (const WalkRole role : everyone)
        samples.append({s("resetPasswordContinue"),
                        s("/settings/reset-password/continue/") + encoded(accountOf(role).username),
                        {role}});
    // Built once by routeSamples and shared by every walk in the process.
    return samples;
}

// What is wrong with the sample table against the route table, or nothing.
std::optional<QString> tableProblem() {
    // The first check needs at least one sample naming each route; the second needs each sample's
    // location to match the route it names. The first problem found is returned.
    for (const RouteDefinition& route : route_table::routes()) {
        const bool sampled =
            std::any_of(routeSamples().cbegin(), routeSamples().cend(),
                        [&route](const RouteSample& sample) { return sample.route == route.name; });
        if (!sampled)
            return QStringLiteral("route %1 has no sample location").arg(route.name);
    }
    for (const RouteSample& sample : routeSamples()) {
        const std::optional<RouteMatch> match = route_table::match(sample.location);
        if (!match || match->name != sample.route)
            return QStringLiteral("the sample location %1 is not one of route %2")
                .arg(sample.location, sample.route.isEmpty() ? QStringLiteral("?") : sample.route);
    }
    return std::nullopt;
}

// True only for a location that matches a route and carries the "guide" query flag, as in
// "/settings?guide=true".
bool isGuideLocation(const QString& location) {
    const std::optional<RouteMatch> match = route_table::match(location);
    return match && match->queryFlag(QStringLiteral("guide"));
}

// A popup is described as "title: message", any other content by its class name, and a layer with
// no content as "an empty layer".
QString describeLayer(const OverlayLayer* layer) {
    if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content()))
        return popup->title() + QStringLiteral(": ") + popup->message();
    return QString::fromLatin1(layer->content() ? layer->content()->metaObject()->className()
                                                : "an empty layer");
}

// These three popup kinds are what settle answers and waits out after a sign-in.
bool isPostSignInPopup(const QWidget* content) {
    return qobject_cast<const WelcomeMessagePopup*>(content) ||
           qobject_cast<const SetupNeededPopup*>(content) ||
           qobject_cast<const GreetingPopupWidget*>(content);
}

// The fake store whose reads wait while its gate is closed: the restore of a sign-in, and the
// splash with it, lasts until the gate opens.
class HeldStore : public FakeSecureStore {
public:
    // While closed, every read waits in passed(); stop opens it so that held reads can end.
    Gate gate;

    // The wait comes before the base read, so the value read is whatever the store holds when the
    // gate opens.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        co_await gate.passed();
        co_return co_await FakeSecureStore::read(std::move(key));
    }
};

// Records a failure of the walk in the running test function.
bool fail(const QString& message) {
    // Returns false so a caller can write "return fail(...)" and end its walk with the failure
    // recorded.
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    return false;
}

} // namespace

// Client falls out of the switch to the last return, which also covers a value outside the
// enumeration.
QString walkRoleName(WalkRole role) {
    switch (role) {
    case signedOut:
        return QStringLiteral("signed out");
    case lead:
        return QStringLiteral("lead");
    case agent:
        return QStringLiteral("agent");
    case client:
        break;
    }
    return QStringLiteral("client");
}

// A function-local static: built on the first call, then the same list for every later walk.
const QList<RouteSample>& routeSamples() {
    static const QList<RouteSample> samples = buildSamples();
    return samples;
}

// Reads like "route "chat" at /chat as agent" in failure messages.
QString RouteVisit::where() const {
    return QStringLiteral("route \"%1\" at %2 as %3").arg(route, location, walkRoleName(role));
}

namespace {

// Whether any widget was asked to lay itself out again since the last look.
class LayoutWatch : public QObject {
public:
    // Installed on the application, so it sees the events of every object while it lives.
    LayoutWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~LayoutWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Reads the flag and clears it in one step, so each look reports only what came after the
    // previous one.
    bool askedSinceLastLook() { return std::exchange(m_asked, false); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest)
            m_asked = true;
        // Returns false so every event still reaches its object.
        return false;
    }

private:
    bool m_asked = false;
};

} // namespace

// The program of one walk, made as main.cpp makes it, on the fixture's fakes.
struct RouteWalk::Program {
    HeldStore store;
    NotificationScheduler scheduler;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ChatProvider> chat;
    // The program's root; window, router and overlay host are all reached through it.
    std::unique_ptr<AskWembraAI> root;

    // The popups after a sign-in of the signed-in frame now shown, and whether they have ended.
    QPointer<LoggedInFlowWrapper> flow;
    // Set by the frame's dialogsFinished signal, and reset whenever a new frame is followed.
    bool flowFinished = false;
    // Layers already clicked, so each popup gets one click only; the QPointers turn null once a
    // layer is deleted.
    QList<QPointer<OverlayLayer>> answered;

    AppWindow& window() const { return root->window(); }
    AppRouter& router() const { return root->router(); }
    OverlayHost& host() const { return *window().overlayHost(); }

    // Layers the host still holds but has dismissed are left out.
    QList<OverlayLayer*> openLayers() const {
        QList<OverlayLayer*> open;
        for (OverlayLayer* layer : host().layers()) {
            if (!layer->isDismissed())
                open.append(layer);
        }
        return open;
    }

    // Follows each new signed-in frame. Its popups start a turn of the event loop after it
    // shows, so following it on each move of the router, and on each check of a settle, sees
    // every one of them.
    void followFlow() {
        // The first shell widget of the router view; value(0) gives nullptr when there is none, as
        // on pages without the signed-in frame.
        auto* wrapper =
            qobject_cast<LoggedInFlowWrapper*>(window().routerView()->shellWidgets().value(0));
        // The same frame as before keeps its finished state.
        if (wrapper == flow)
            return;
        flow = wrapper;
        flowFinished = false;
        if (!wrapper)
            return;
        // The wrapper is the connection's context, so the connection dies with it; the flow ==
        // wrapper check keeps a stale frame's late signal from marking the new one finished.
        QObject::connect(wrapper, &LoggedInFlowWrapper::dialogsFinished, wrapper, [this, wrapper] {
            if (flow == wrapper)
                flowFinished = true;
        });
    }

    // Answers the popups after a sign-in as a user would who stays on the page.
    void answerPostSignInPopups() {
        // Popups not yet visible are skipped and left unanswered, so a later check clicks them
        // once they show.
        for (OverlayLayer* layer : openLayers()) {
            QWidget* content = layer->content();
            // Content that is not one of the three post-sign-in popups is left for the walk's own
            // checks.
            if (!isPostSignInPopup(content) || answered.contains(layer) || !content->isVisible())
                continue;
            answered.append(layer);
            if (auto* welcome = qobject_cast<WelcomeMessagePopup*>(content))
                QTest::mouseClick(welcome->closeButton(), Qt::LeftButton);
            else if (auto* reminder = qobject_cast<SetupNeededPopup*>(content))
                QTest::mouseClick(reminder->remindLaterButton(), Qt::LeftButton);
            else
                QTest::mouseClick(content, Qt::LeftButton); // the greeting
        }
    }

    // What keeps the page from having settled, or nothing.
    std::optional<QString> unsettled(bool guide) const {
        // Checked in this order, so the first cause found is the one reported.
        if (const int requests = requestsUnderWay())
            return QStringLiteral("%1 requests under way").arg(requests);
        for (const BusyLayerWidget* busy : window().findChildren<BusyLayerWidget*>()) {
            if (busy->isVisible())
                return QStringLiteral("a busy layer is shown");
        }
        for (const QAbstractAnimation* animation : window().findChildren<QAbstractAnimation*>()) {
            // Animations with a negative loop count repeat without end and are not waited for;
            // those with a finite count are.
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
                return QStringLiteral("an animation is running");
        }
        if (flow && !flowFinished)
            return QStringLiteral("the popups after sign-in have not ended");
        for (const OverlayLayer* layer : openLayers()) {
            if (isPostSignInPopup(layer->content()))
                return QStringLiteral("a popup after sign-in is open");
        }
        // On a guide location the page counts as settled only once a visible guide overlay is open
        // at its first step.
        if (guide) {
            const auto guides = window().findChildren<InteractiveGuideOverlay*>();
            const bool open = std::any_of(guides.cbegin(), guides.cend(), [](auto* overlay) {
                return overlay->isOpen() && overlay->isVisible() &&
                       overlay->currentStepIndex() == 0;
            });
            if (!open)
                return QStringLiteral("the interactive guide has not opened");
        }
        return std::nullopt;
    }

    // Waits until the page has settled; the reason it has not, at the deadline.
    std::optional<QString> settle(bool guide = false) {
        // A change of a text high in a nest of layouts reaches the window one turn of the
        // event loop per level: while layouts still ask to be laid out, the page still moves.
        LayoutWatch layouts;
        // Counts checks in a row that found nothing moving; three such checks are needed to
        // settle.
        int quiet = 0;
        const bool settled = QTest::qWaitFor(
            [this, guide, &quiet, &layouts] {
                followFlow();
                answerPostSignInPopups();
                const bool moved = layouts.askedSinceLastLook();
                // A layout request or any unsettled reason resets the count: for example, clean,
                // clean, layout, clean, clean, clean settles on the sixth check.
                quiet = moved || unsettled(guide) ? 0 : quiet + 1;
                return quiet >= kQuietChecks;
            },
            kSettleLimitMs);
        if (settled)
            return std::nullopt;
        // When every condition holds at the deadline but layouts kept asking, the reason given is
        // that it did not stay settled.
        return unsettled(guide).value_or(QStringLiteral("it did not stay settled"));
    }
};

struct RouteWalk::State {
    // The fake clock starts at the real time of construction.
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    ServiceFixture rest;
    FakeService& service = rest.service;
    // The chat socket is built on the same fake service, after it.
    FakeChatSocket chatSocket{service};
    std::unique_ptr<Program> program;
    QStringList opened;

    // The demo routes are added once per State and serve every walk it runs.
    State() { addDemoRoutes(service, chatSocket, clock); }

    // Handler waits end at once, opened URLs are recorded for openedUrls, and written lines are
    // dropped.
    HandlerServices handlerServices() {
        HandlerServices services = HandlerServices::platform();
        services.clock = &clock;
        services.delay = [](std::chrono::milliseconds) -> QCoro::Task<> {
            co_return;
        };
        services.openUrl = [this](const QUrl& url) {
            opened.append(url.toString());
        };
        services.writeLine = [](const QString&) {
        };
        return services;
    }

    // Starts the program as main.cpp does, with the restore of a sign-in held when asked.
    void start(bool holdRestore) {
        // Each walk reports only the URLs opened during itself.
        opened.clear();
        program = std::make_unique<Program>();
        Program& p = *program;
        // The gate is closed before the provider is made, so the restore that the walk waits for
        // is held from its first read.
        if (holdRestore)
            p.store.gate.close();
        p.auth =
            std::make_unique<AuthProvider>(AuthProvider::Services{p.store, clock, p.scheduler});
        p.chat = std::make_unique<ChatProvider>(ChatProvider::Services{
            p.store, *p.auth, p.scheduler, chatSocket.url(),
            [](QWidget* screen, const QString& message, const QString& title) {
                startDetached(CustomPopupDialog::show(screen, message, title),
                              "Restart failure popup");
            }});
        p.root = std::make_unique<AskWembraAI>(*p.auth);
        // The router gets the handler services and chat provider before the window shows.
        p.router().setHandlerServices(handlerServices());
        p.router().setChatProvider(p.chat.get());
        // After the router view, so the new frame is there when it is followed.
        QObject::connect(&p.router(), &AppRouter::locationChanged, &p.router(),
                         [&p] { p.followFlow(); });
        // The tray singleton is pointed at this window; stop clears it again before the window
        // goes.
        SystemTrayService::instance().setWindow(&p.window());
        SystemTrayService::instance().followSignIn(*p.auth);
        p.window().showCentred();
    }

    // Ends the program and lets what it left running end: its requests, deferred deletes.
    void stop() {
        // Safe to call twice: walk stops the previous program before starting one, and the
        // destructor stops whatever is left.
        if (!program)
            return;
        // Cleared first, so the tray holds no window while the root is torn down.
        SystemTrayService::instance().setWindow(nullptr);
        // Opening the gate lets any read still held end, rather than stay suspended past the
        // store's life.
        program->store.gate.open();
        // The root goes before auth, chat and the store it was built on, which are destroyed with
        // the Program afterwards.
        program->root.reset();
        if (!QTest::qWaitFor([] { return requestsUnderWay() == 0; }, kSettleLimitMs))
            qWarning("route walk: requests still under way as the program ends");
        // Objects deleted later by the root's teardown are removed while the providers still
        // exist; the second pass does the same for those the Program itself left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The fakes in State live as long as the RouteWalk, across walks.
RouteWalk::RouteWalk()
    : m_state(std::make_unique<State>()) {}

// The program of the last walk, left running by a failed walk or by none stopping it, ends here.
RouteWalk::~RouteWalk() {
    m_state->stop();
}

// Settles without waiting for a guide.
std::optional<QString> RouteWalk::settle() {
    if (!m_state->program)
        return QStringLiteral("no program is running");
    return m_state->program->settle();
}

// faultsOf runs first on the page as shown. Then, for each tab bar visible in the window, every
// other tab is clicked, settled and checked, and finally the tab first current is clicked back.
QStringList RouteWalk::faultsOfEveryTab(QWidget& window,
                                        const std::function<QStringList(QWidget&)>& faultsOf) {
    QStringList found = faultsOf(window);
    for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(&window))
            continue;
        const int first = tabs->currentIndex();
        // One step past the last index maps back to the first tab. With three tabs and tab 1
        // current, it visits 0 and 2, then clicks 1 and stops without checking it again.
        for (int index = 0; index <= tabs->count(); ++index) {
            const int tab = index == tabs->count() ? first : index;
            // Skips the tab already current, so a bar with one tab is never clicked.
            if (tab == tabs->currentIndex())
                continue;
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            // A tab that does not settle ends the whole search with what was found so far.
            if (const std::optional<QString> problem = settle()) {
                found.append(QStringLiteral("tab \"%1\" did not settle: %2")
                                 .arg(tabs->tabText(tab), *problem));
                return found;
            }
            if (tab == first)
                break;
            for (const QString& fault : faultsOf(window))
                found.append(QStringLiteral("tab \"%1\": %2").arg(tabs->tabText(tab), fault));
        }
    }
    return found;
}

// The fake service that the demo routes answer from, shared across walks.
FakeService& RouteWalk::service() {
    return m_state->service;
}

// Null between walks, before the first walk and after stop.
AskWembraAI* RouteWalk::program() const {
    return m_state->program ? m_state->program->root.get() : nullptr;
}

// Only layers holding a CustomPopupDialog are listed; other overlays such as guides are left out.
QStringList RouteWalk::openPopups() const {
    QStringList popups;
    if (!m_state->program)
        return popups;
    for (const OverlayLayer* layer : m_state->program->openLayers()) {
        if (qobject_cast<CustomPopupDialog*>(layer->content()))
            popups.append(describeLayer(layer));
    }
    return popups;
}

// A copy of the URLs opened during the current or last walk.
QStringList RouteWalk::openedUrls() const {
    return m_state->opened;
}

// Returns false after recording a failure, and true after visiting every sample the role may
// reach.
bool RouteWalk::walk(WalkRole role, WalkSize size, const Visitor& visitor) {
    const QString roleName = walkRoleName(role);
    // A table problem fails every walk before any program starts.
    if (const std::optional<QString> problem = tableProblem())
        return fail(*problem);
    QList<RouteSample> plan;
    // The plan keeps the sample table's order for the role's samples.
    for (const RouteSample& sample : routeSamples()) {
        if (sample.roles.contains(role))
            plan.append(sample);
    }
    // The restore comes first: while it is held, every other location shows the splash.
    std::stable_partition(plan.begin(), plan.end(),
                          [](const RouteSample& sample) { return sample.way == Way::restore; });
    // True only when the plan holds a restore sample, which decides whether the restore is held at
    // start.
    const bool restoreFirst = !plan.isEmpty() && plan.first().way == Way::restore;

    State& state = *m_state;
    // Ends whatever program a previous walk left, so each walk starts from a fresh program on the
    // same service.
    state.stop();
    state.start(restoreFirst);
    Program& p = *state.program;
    AppWindow& window = p.window();
    // The window must be shown and then active before any size is set or page opened.
    if (!QTest::qWaitForWindowExposed(&window))
        return fail(QStringLiteral("the window did not show (%1)").arg(roleName));
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return fail(QStringLiteral("the window did not become active (%1)").arg(roleName));

    // Either maximises the window or resizes it, and then waits until its size equals size.size.
    // The message on failure differs for the maximised case.
    const auto applySize = [&]() -> std::optional<QString> {
        if (size.maximised)
            window.showMaximized();
        else
            window.resize(size.size);
        if (QTest::qWaitFor([&] { return window.size() == size.size; }, kSettleLimitMs))
            return std::nullopt;
        if (size.maximised)
            return QStringLiteral("maximised, the window is %1 x %2, not %3 x %4: the test needs "
                                  "a screen of that size (tests/support/two_screens.json has "
                                  "1600 x 1000)")
                .arg(window.width())
                .arg(window.height())
                .arg(size.size.width())
                .arg(size.size.height());
        return QStringLiteral("the window is %1 x %2, not %3 x %4 (it is at least 1000 x 800)")
            .arg(window.width())
            .arg(window.height())
            .arg(size.size.width())
            .arg(size.size.height());
    };
    // A window that cannot take the size fails the walk before any route is visited.
    if (const auto problem = applySize())
        return fail(*problem);

    const auto visitFailed = [&](const RouteSample& sample, const QString& problem) {
        return fail(QStringLiteral("route \"%1\" at %2 as %3: %4")
                        .arg(sample.route, sample.location, roleName, problem));
    };

    // Without a held restore, the restore must end before signing in, so that the login is not
    // overtaken by the restore's outcome.
    if (!restoreFirst) {
        if (!QTest::qWaitFor([&p] { return !p.auth->isLoading(); }, kSettleLimitMs))
            return fail(QStringLiteral("the restore of a sign-in did not end (%1)").arg(roleName));
        // Signed-out walks skip the sign-in entirely.
        if (role != signedOut) {
            const DemoAccount& account = accountOf(role);
            try {
                // The token comes from the demo login handler with the account's own credentials,
                // then is handed to the provider as at a real sign-in.
                const QString token =
                    awaitTask(wembra_ai_handler::login(account.username, account.password));
                awaitTask(p.auth->login(token, false));
            } catch (const std::exception& e) {
                return fail(QStringLiteral("signing in as %1 failed: %2").arg(roleName, e.what()));
            }
            // A login that returned without error but left the provider without a token also
            // fails.
            if (!p.auth->jwtToken())
                return fail(QStringLiteral("signing in as %1 kept no token").arg(roleName));
        }
    }

    // Records the test's state before the visits, so a visitor failure is caught only when the
    // test had not already failed.
    const bool failedBefore = QTest::currentTestFailed();
    for (const RouteSample& sample : plan) {
        // Decides whether settle waits for the guide and whether the guide is skipped afterwards.
        const bool guide = isGuideLocation(sample.location);
        switch (sample.way) {
        case Way::go:
            p.router().go(sample.location);
            break;
        case Way::restore:
            // The splash is already shown from the start, as the restore is held.
            break; // shown from the start
        case Way::miniChat:
            // Opens the mini chat from the tray menu, as a user would.
            SystemTrayService::instance().onTrayMenuItemClick(SystemTrayService::kOpenMiniChat);
            break;
        case Way::logoButton:
            SystemTrayService::instance().onTrayMenuItemClick(SystemTrayService::kShowLogoButton);
            break;
        }
        // Opening a page that does not settle ends the walk with the reason.
        if (const std::optional<QString> problem = p.settle(guide))
            return visitFailed(sample, QStringLiteral("the page did not settle: ") + *problem);

        // The location is compared as the full string, query included, so "/settings?guide=true"
        // is not taken for "/settings".
        const std::optional<RouteMatch>& shown = p.router().match();
        if (p.router().location() != sample.location || !shown || shown->name != sample.route)
            return visitFailed(sample, QStringLiteral("the router shows %1 (route %2)")
                                           .arg(p.router().location(),
                                                shown ? shown->name : QStringLiteral("none")));
        QWidget* page = window.routerView()->page();
        if (!page || !page->isVisible())
            return visitFailed(sample, QStringLiteral("its page is not shown"));
        // After settling, only a guide overlay on a guide location may stay open; any other open
        // layer fails the visit.
        for (const OverlayLayer* layer : p.openLayers()) {
            if (!(guide && qobject_cast<InteractiveGuideOverlay*>(layer->content())))
                return visitFailed(sample, QStringLiteral("left open after settling: ") +
                                               describeLayer(layer));
        }

        visitor(RouteVisit{sample.route, sample.location, role, window});
        // When the test had already failed before the walk, visitor failures are not singled out
        // here.
        if (!failedBefore && QTest::currentTestFailed())
            return visitFailed(sample, QStringLiteral("the visitor failed here"));

        // Its screen stays beneath the next one: the guide is skipped, as a user leaves it.
        if (guide) {
            for (InteractiveGuideOverlay* overlay :
                 window.findChildren<InteractiveGuideOverlay*>()) {
                if (overlay->isOpen())
                    QTest::mouseClick(overlay->card()->skipButton(), Qt::LeftButton);
            }
            if (!QTest::qWaitFor([&p] { return p.openLayers().isEmpty(); }, kSettleLimitMs))
                return visitFailed(sample, QStringLiteral("the guide did not close on \"Skip\""));
        }
        switch (sample.way) {
        case Way::restore:
            // Once the splash has been visited, the held restore is let go and must end before the
            // next sample.
            p.store.gate.open();
            if (!QTest::qWaitFor([&p] { return !p.auth->isLoading(); }, kSettleLimitMs))
                return visitFailed(sample, QStringLiteral("the restore did not end"));
            break;
        case Way::miniChat:
        case Way::logoButton:
            // Returns from the mini chat or logo to the full window, whose size is then set and
            // checked again.
            SystemTrayService::instance().onTrayMenuItemClick(SystemTrayService::kShowWindow);
            if (const auto problem = applySize())
                return visitFailed(sample, QStringLiteral("back in the full window, ") + *problem);
            break;
        case Way::go:
            break;
        }
    }
    // Only a walk that visited every sample stops its program here; a failed walk leaves it to the
    // next walk or the destructor.
    state.stop();
    return true;
}
