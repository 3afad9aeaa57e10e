#include "components/animated_logo_widget.h"
#include "components/glowing_frame_widget.h"
#include "components/progress_indicator_widget.h"
#include "components/seen_watch.h"
#include "datasources/source_status.h"
#include "features/chat/page/shimmer_label.h"
#include "features/chat/page/styled_text_input.h"
#include "features/settings/sources_setup/status_badge_widget.h"
#include "shell/router/app_router.h"
#include "shell/splash/loading_dots_widget.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/app_window.h"
#include "shell/window/window_header_bar_widget.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/running_clocks.h"
#include "theme/dark_theme.h"

#include <QElapsedTimer>
#include <QMovie>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace {

// One endless animation of the window, and where its cycle stands now. A glow's cycle tells
// the time of its own running clock; a Qt animation the time it was set to, or reached at its
// last step.
struct Loop {
    const char* name;
    int period; // ms
    std::function<int()> time;
    bool ownClock = false;
};

// The distance between two moments of a cycle, the shorter way round.
int cycleDistance(int a, int b, int period) {
    const int apart = std::abs(a - b) % period;
    return std::min(apart, period - apart);
}

int loopTime(const QWidget* widget) {
    return widget->findChild<QVariantAnimation*>()->currentLoopTime();
}

} // namespace

// Whatever animates by itself (glows, the shimmer, spinners, the animated logo) runs its clock
// only while someone can see it, and shown again stands where it would had it run all along.
class TestUnseenClocks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyDarkTheme(); }

    void everyClockStopsWhileUnseen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("minimised") << QStringLiteral("minimised");
        QTest::newRow("hidden to the tray") << QStringLiteral("hidden");
        QTest::newRow("beneath another page") << QStringLiteral("beneath");
    }
    void everyClockStopsWhileUnseen() {
        QFETCH(QString, how);
        QWidget window;
        auto* stack = new QStackedWidget(&window);
        (new QVBoxLayout(&window))->addWidget(stack);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* frame = new GlowingFrameWidget;
        frame->setMinimumSize(300, 200);
        auto* box = new StyledTextInput({});
        auto* shimmer = new ShimmerLabel;
        shimmer->setText(QStringLiteral("Reading your invoices"));
        auto* spinner = new ProgressIndicatorWidget;
        auto* logo = new AnimatedLogoWidget(48, nullptr);
        auto* dots = new LoadingDotsWidget;
        auto* badge = new StatusBadgeWidget(SourceStatus::authInProgress);
        for (QWidget* each :
             std::initializer_list<QWidget*>{frame, box, shimmer, spinner, logo, dots, badge})
            column->addWidget(each);
        stack->addWidget(page);
        stack->addWidget(new QWidget); // the page that covers it
        // Since when the page is first seen, and since when it is unseen, as the page knows.
        QElapsedTimer firstSeen;
        QElapsedTimer unseen;
        SeenWatch probe(shimmer);
        // Where each loop stands as the page is seen again (read once all have taken it in, and
        // before any has stepped), and how long it has been since the page was first seen, both
        // as it is seen again and as they are read.
        std::vector<int> seenAgainAt;
        qint64 sinceAsSeenAgain = 0;
        qint64 sinceAsRead = 0;
        const std::vector<Loop>* watched = nullptr;
        connect(&probe, &SeenWatch::seenChanged, this, [&](bool seen) {
            if (seen && !firstSeen.isValid()) {
                firstSeen.start();
            } else if (!seen && !unseen.isValid()) {
                unseen.start();
            } else if (seen && unseen.isValid()) {
                sinceAsSeenAgain = firstSeen.elapsed();
                QMetaObject::invokeMethod(
                    this,
                    [&] {
                        sinceAsRead = firstSeen.elapsed();
                        for (const Loop& loop : *watched)
                            seenAgainAt.push_back(loop.time());
                    },
                    Qt::QueuedConnection);
            }
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto allRun = [&] {
            return frame->animating() && box->isAnimating() && shimmer->isAnimating() &&
                   spinner->animating() && logo->movie()->state() == QMovie::Running &&
                   dots->animating() &&
                   badge->findChild<QVariantAnimation*>()->state() == QAbstractAnimation::Running;
        };
        QTRY_VERIFY(allRun());
        const std::vector<Loop> loops{
            {"the frame's glow", GlowCycle::duration(),
             [&] { return frame->cycle()->currentTime(); }, true},
            {"the box's border", GlowCycle::duration(),
             [&] { return box->borderCycle()->currentTime(); }, true},
            {"the shimmer", 2000,
             [&] {
                 return loopTime(shimmer);
             }},
            {"the spinner", 1333,
             [&] {
                 return loopTime(spinner);
             }},
            {"the dots", 2000,
             [&] {
                 return loopTime(dots);
             }},
            {"the badge's ring", 1000,
             [&] {
                 return loopTime(badge);
             }},
        };

        watched = &loops;
        const int glowLeftAt = box->borderCycle()->currentTime();
        if (how == QLatin1String("minimised"))
            window.showMinimized();
        else if (how == QLatin1String("hidden"))
            window.hide();
        else
            stack->setCurrentIndex(1);
        QTRY_COMPARE(runningClocks(&window), QStringList());
        QVERIFY(unseen.isValid());

        // Unseen for a while, not a whole number of any cycle: nothing wakes meanwhile. (The
        // glow's clock goes on counting without waking: its time tells when it is over.)
        QTRY_VERIFY(box->borderCycle()->currentTime() != glowLeftAt && unseen.elapsed() >= 500);
        QCOMPARE(runningClocks(&window), QStringList());

        if (how == QLatin1String("minimised"))
            window.showNormal();
        else if (how == QLatin1String("hidden"))
            window.show();
        else
            stack->setCurrentIndex(0);
        QTRY_VERIFY(allRun());
        // Each goes on where it would stand had it run all the while since the page was first
        // seen, not where it was left.
        QTRY_COMPARE(seenAgainAt.size(), loops.size());
        for (std::size_t i = 0; i < loops.size(); ++i) {
            const qint64 since = loops[i].ownClock ? sinceAsRead : sinceAsSeenAgain;
            const int expected = int(since % loops[i].period);
            const int distance = cycleDistance(seenAgainAt[i], expected, loops[i].period);
            QVERIFY2(distance <= 150, qPrintable(QStringLiteral("%1 stands %2 ms from its place")
                                                     .arg(QLatin1String(loops[i].name))
                                                     .arg(distance)));
        }
        QCOMPARE(box->borderPhase(), box->borderCycle()->value());
    }

    // Hidden (as to the tray), the glows keep no image to draw from; shown again, they draw
    // what they drew before. Minimised, they keep theirs, to come back at once.
    void hiddenTheGlowsLetTheirImagesGo_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("hidden") << false;
        QTest::newRow("minimised") << true;
    }
    void hiddenTheGlowsLetTheirImagesGo() {
        QFETCH(bool, minimised);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* frame = new GlowingFrameWidget;
        frame->setMinimumSize(300, 200);
        auto* box = new StyledTextInput({});
        box->field()->setCursorWidth(0); // its blinking is no part of the picture
        column->addWidget(frame);
        column->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(frame->animating() && box->isAnimating());
        const auto drawn = [&] {
            for (GlowCycle* cycle : {frame->cycle(), box->borderCycle()}) {
                cycle->pause();
                cycle->setCurrentTime(1500);
            }
            const QImage image = window.grab().toImage();
            for (GlowCycle* cycle : {frame->cycle(), box->borderCycle()})
                cycle->resume();
            return image;
        };
        const QImage before = drawn();
        QVERIFY(frame->keepsImages() && box->keepsImages());

        if (minimised)
            window.showMinimized();
        else
            window.hide();
        QTRY_VERIFY(!frame->animating() && !box->isAnimating());
        QCOMPARE(frame->keepsImages(), minimised);
        QCOMPARE(box->keepsImages(), minimised);

        if (minimised)
            window.showNormal();
        else
            window.show();
        QTRY_VERIFY(frame->animating() && box->isAnimating());
        QCOMPARE(drawn(), before);
    }

    // The title bar's minimise button leaves nothing of the window's awake: the splash's dots
    // stop, and wake again with the window.
    void theMinimiseButtonStopsTheSplashDots() {
        AppRouter router([] { return SignInState{true, false}; });
        AppWindow window(router);
        SystemTrayService::instance().setWindow(&window);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* dots = window.findChild<LoadingDotsWidget*>();
        QVERIFY(dots);
        QTRY_VERIFY(dots->animating());

        auto* bar = window.findChild<WindowHeaderBarWidget*>();
        QVERIFY(bar);
        QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
        QTRY_VERIFY(window.isMinimized());
        QTRY_COMPARE(runningClocks(&window), QStringList());

        window.showNormal();
        QTRY_VERIFY(dots->animating());
        SystemTrayService::instance().setWindow(nullptr);
    }
};

QTEST_MAIN(TestUnseenClocks)
#include "test_unseen_clocks.moc"
