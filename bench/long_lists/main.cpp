// Opens every list page with 1,000 and with 100,000 entries in its answer, served by the fake
// service on a thread of its own in the local service's shapes, and prints:
//   - the open time (the page made, its request answered, read and shown, its list's first
//     screen painted; for the file browser's folder and search, the step into them) against
//     the time that reading the same answer alone takes (decoding and parsing, as the request
//     does) in the same run: ratio NAME_open_vs_parse, goal <= 5 at 100,000;
//   - the page's memory growth (resident memory with the page open, less before it) against
//     the answer's size in bytes: ratio NAME_memory_vs_answer, goal <= 10 at 100,000.
// Each page and size runs in a process of its own, after one opening with a small answer that
// warms fonts and styles. Then the folder list and the cache table are scrolled through
// (scroll_lists.h). With --case NAME ROWS it runs one page and size and prints its figures.
#include "page_cases.h"
#include "scroll_lists.h"
#include "service_thread.h"

#include "core/api_request.h"
#include "core/api_settings.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/router/app_router.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QVBoxLayout>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;
constexpr int kWarmUp = 100;
constexpr int kParseRuns = 3;

const QByteArray kLeadDetails =
    R"({"company_name":"Northwind Advisory Ltd","contact":{},"address":{},"onboarding_jobs":{},)"
    R"("tenant":{"uuid":"6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a"},"datasource_auth":)";

// Resident memory now, after handing freed memory back, in bytes.
long long residentBytes() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Runs the event loop until the condition holds.
void waitFor(const std::function<bool()>& done, const char* what) {
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (limit.elapsed() > 300000)
            qFatal("Timed out waiting for %s", what);
    }
}

// Opens the page in the window and waits until its list holds `rows` and has been painted.
// Returns the milliseconds that took; the page stays open in `open`.
double openPage(const ListPageCase& c, PageEnvironment& env, QWidget& window, int rows,
                OpenPage& open) {
    QElapsedTimer timer;
    timer.start();
    open = c.open(env);
    window.layout()->addWidget(open.page.get());
    window.show();
    if (open.step) {
        open.before();
        timer.restart();
        open.step();
    }
    waitFor([&] { return !open.busy() && open.rows() == rows; }, qPrintable(c.name));
    (void)window.grab();
    return timer.nsecsElapsed() / 1e6;
}

// The answer decoded and parsed as the request does, from an allocator in the state the page's
// opening finds it in (freed memory handed back), so that both pay for the same fresh memory.
double parseMs(const QByteArray& body) {
    std::vector<double> runs;
    for (int run = 0; run < kParseRuns; ++run) {
        malloc_trim(0);
        ApiResponse response;
        response.status = 200;
        response.body = body;
        QElapsedTimer timer;
        timer.start();
        const Json parsed = response.utf8Json();
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

int runCase(const QString& name, int rows) {
    QList<ListPageCase> cases = listPageCases();
    const auto found = std::find_if(cases.begin(), cases.end(),
                                    [&name](const ListPageCase& c) { return c.name == name; });
    if (found == cases.end())
        qFatal("No case %s", qPrintable(name));
    const ListPageCase& c = *found;
    const QByteArray warmUp = c.answer(kWarmUp);
    const QByteArray body = c.answer(rows);
    const auto large = std::make_shared<std::atomic<bool>>(false);
    ServiceThread service([&](FakeService& s) {
        s.on("GET", QStringLiteral("/api/v1/app/user/profile/"),
             ScriptedResponse::json(200, R"({"user_type":10,"is_tenant_lead":true})"));
        s.on("GET", QStringLiteral("/api/v1/core/lead/details/"),
             ScriptedResponse::json(200, kLeadDetails + c.sourceAuth + "}"));
        if (c.others)
            c.others(s, rows);
        s.on(c.method, c.path, [warmUp, body, large](const RecordedRequest&) {
            return ScriptedResponse::json(200, large->load() ? body : warmUp);
        });
    });
    const ScopedApiSettings settings(service.apiSettings());

    FakeSecureStore store;
    FakeClock clock;
    NotificationScheduler scheduler;
    AuthProvider auth(AuthProvider::Services{store, clock, scheduler});
    waitFor([&auth] { return !auth.isLoading(); }, "the restore");
    awaitTask(auth.login(makeJwt({{"exp", clock.seconds() + 3600}, {"iat", clock.seconds() - 60}}),
                         false));
    AppRouter router([] { return SignInState{false, true}; }, &auth);
    PageEnvironment env{auth, router};
    QWidget window;
    window.resize(1000, 800);
    new QVBoxLayout(&window);
    window.layout()->setContentsMargins(0, 0, 0, 0);

    {
        OpenPage warm;
        openPage(c, env, window, kWarmUp, warm);
    }
    QCoreApplication::processEvents();
    large->store(true);
    const double parse = parseMs(body);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const long long before = residentBytes();
    OpenPage open;
    const double ms = openPage(c, env, window, rows, open);
    const long long after = residentBytes();
    std::printf("figures %.3f %.3f %lld %lld\n", ms, parse, after - before,
                static_cast<long long>(body.size()));
    std::fflush(stdout);
    return 0;
}

struct Figures {
    double openMs = 0;
    double parseMs = 0;
    double growth = 0;
    double answer = 0;
};

Figures runChild(const QString& program, const QString& name, int rows) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--case"), name, QString::number(rows)});
    if (!child.waitForFinished(900000) || child.exitCode() != 0)
        qFatal("Case %s with %d rows failed", qPrintable(name), rows);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5 || fields[0] != "figures")
        qFatal("Case %s printed no figures", qPrintable(name));
    return {fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble()};
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyDarkTheme();
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == u"--case")
        return runCase(args[2], args[3].toInt());

    for (const ListPageCase& c : listPageCases()) {
        const Figures small = runChild(args[0], c.name, kSmall);
        const Figures large = runChild(args[0], c.name, kLarge);
        std::printf("%s: %d rows open %.1f ms (reading the answer %.1f ms); %d rows open %.1f ms "
                    "(reading the answer %.1f ms, %.0f %% of the open), answer %.1f MB, page "
                    "memory %+.1f MB\n",
                    qPrintable(c.name), kSmall, small.openMs, small.parseMs, kLarge, large.openMs,
                    large.parseMs, 100 * large.parseMs / std::max(large.openMs, 0.001),
                    large.answer / 1e6, large.growth / 1e6);
        std::printf("ratio %s_open_vs_parse: %.2f (goal <= 5)\n", qPrintable(c.name),
                    large.openMs / std::max(large.parseMs, 0.001));
        std::printf("ratio %s_memory_vs_answer: %.2f (goal <= 10)\n", qPrintable(c.name),
                    large.growth / std::max(large.answer, 1.0));
        std::fflush(stdout);
    }
    reportScrolling();
    return 0;
}
