/*
 * Covers the frameless application window and what it is built from. This includes the background
 * cover image with its read-ahead, the window's least size, and a close button that minimises. It
 * also covers the title bar's maximise, focus and hover states, and edge resizing, whether handed
 * to the platform or done by following the pointer, along with its cursors. The rest covers the
 * splash page's animations, work run after the next frame, dragging and clicking through the title
 * bar, and the theme's fonts, colours and embedded resources. init gives each test a fresh router,
 * and cleanup detaches the tray singleton from any window and flushes deferred deletions before
 * the next test.
 */
#include "components/animated_logo_widget.h"
#include "shell/after_next_frame.h"
#include "shell/router/app_router.h"
#include "shell/splash/loading_dots_widget.h"
#include "shell/splash/splash_screen_page.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/app_window.h"
#include "shell/window/cover_image.h"
#include "shell/window/nav_page_shell_authed_widget.h"
#include "shell/window/window_drag_area.h"
#include "shell/window/window_edge_resizer.h"
#include "shell/window/window_header_bar_widget.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/screenshot.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

// The frameless window, its title bar, the splash page and the theme.
class TestWindowShell : public QObject {
    Q_OBJECT

    std::unique_ptr<AppRouter> m_router;

private slots:
    // Each test builds its windows against a fresh router with a fixed sign-in state.
    void init() {
        m_router = std::make_unique<AppRouter>([] { return SignInState{true, false}; });
    }
    // Some tests point the tray singleton at a stack window that is already destroyed here, so the
    // pointer is cleared first. Deferred deletions are then flushed, so objects released with
    // deleteLater do not outlive the test.
    void cleanup() {
        SystemTrayService::instance().setWindow(nullptr);
        m_router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A background read ahead on its own thread is drawn as one read when drawn, and a cover of
    // another image does not take it.
    void aBackgroundReadAheadDrawsTheSame() {
        // Paints the cover into a 400x250 rectangle inset in a black 420x260 image, so any paint
        // outside the target would show against the black border.
        const auto drawn = [](const QString& path) {
            QImage image(QSize(420, 260), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            CoverImage(path).paint(painter, QRect(10, 5, 400, 250));
            return image;
        };
        // With the cache empty, the first two draws read their files while drawing, which gives
        // the reference images.
        QPixmapCache::clear();
        const QImage readWhenDrawn = drawn(assets::backgroundMainPageDimmed());
        const QImage other = drawn(assets::backgroundMainPage());
        QPixmapCache::clear();
        // Only the dimmed image is read ahead, so drawing the other path must still match its
        // reference and not pick up the read-ahead image.
        assets::readAhead({assets::backgroundMainPageDimmed()});
        QCOMPARE(drawn(assets::backgroundMainPage()), other);
        // Scaled after reading rather than while reading: the same to the eye.
        const QImage readAhead = drawn(assets::backgroundMainPageDimmed());
        // The largest per-channel difference over every pixel; up to 2 is allowed for the
        // different order of scaling and reading.
        int largest = 0;
        for (int y = 0; y < readAhead.height(); ++y)
            for (int x = 0; x < readAhead.width(); ++x) {
                const QRgb a = readAhead.pixel(x, y);
                const QRgb b = readWhenDrawn.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
        // Also guards against both draws having produced the same picture, which would make the
        // pixel comparison meaningless.
        QVERIFY(readAhead != other);
    }

    void theWindowCannotBeMadeSmallerThanItsFullSize() {
        AppWindow window(*m_router);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.minimumSize(), QSize(1000, 800));
        QCOMPARE(window.size(), QSize(1000, 800));
        // A resize below the 1000x800 minimum is clamped, so the size stays unchanged.
        window.resize(600, 400);
        QCOMPARE(window.size(), QSize(1000, 800));
    }

    // The tray is pointed at this window, so the close button's action goes through the tray
    // service.
    void theCloseButtonLeavesTheProgramRunning() {
        AppWindow window(*m_router);
        SystemTrayService::instance().setWindow(&window);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

        auto* bar = window.findChild<WindowHeaderBarWidget*>();
        QVERIFY(bar);
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        // No tray icon yet, so the window is minimised rather than hidden for good.
        QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
        // The window must never count as closed, or the application could quit on
        // lastWindowClosed.
        QCOMPARE(lastClosed.count(), 0);
        QVERIFY(!window.isHidden());
    }

    // The bar is added after the window is already maximised, so it must read the window's state
    // when it appears, not wait for a state change.
    void maximiseGlyphFollowsTheWindow() {
        QWidget window;
        window.resize(800, 600);
        window.showMaximized();
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new WindowHeaderBarWidget;
        layout->addWidget(bar);
        layout->addStretch();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(bar->isVisible());

        // The enter-full-screen glyph stands for a maximised window at once.
        QVERIFY(bar->maximized());
        // The button's accessible name follows the state, "Restore" while maximised and "Maximize"
        // otherwise.
        QCOMPARE(bar->maximizeButton()->accessibleName(), QStringLiteral("Restore"));
        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QVERIFY(!bar->maximized());
        QCOMPARE(bar->maximizeButton()->accessibleName(), QStringLiteral("Maximize"));
        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QVERIFY(bar->maximized());
        QCOMPARE(bar->height(), 50);
    }

    // A press within a few pixels of an edge hands the resize to the platform, with that edge
    // (two near a corner); a press inside goes to the page.
    void anEdgePressStartsASystemResize_data() {
        // The window is 1000x800. As the rows show, a press 5 pixels in from the left is already
        // inside, while 2 or 3 pixels from an edge counts. A point 10 pixels from the end of an
        // edge, as at (0, 790) or (990, 3), counts as the corner and reports both edges.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("edges");
        const int left = Qt::LeftEdge, right = Qt::RightEdge, top = Qt::TopEdge,
                  bottom = Qt::BottomEdge;
        QTest::newRow("left") << QPoint(2, 400) << left;
        QTest::newRow("right") << QPoint(997, 400) << right;
        QTest::newRow("top, over the title bar") << QPoint(500, 0) << top;
        QTest::newRow("bottom") << QPoint(500, 796) << bottom;
        QTest::newRow("top left") << QPoint(1, 1) << (top | left);
        QTest::newRow("bottom right") << QPoint(999, 799) << (bottom | right);
        QTest::newRow("left, near the bottom") << QPoint(0, 790) << (bottom | left);
        QTest::newRow("top, near the right") << QPoint(990, 3) << (top | right);
        QTest::newRow("just inside the left edge") << QPoint(5, 400) << 0;
        QTest::newRow("inside") << QPoint(500, 400) << 0;
    }
    void anEdgePressStartsASystemResize() {
        QFETCH(QPoint, at);
        QFETCH(int, edges);
        AppWindow window(*m_router);
        QList<Qt::Edges> started;
        // The starter stands in for the platform's resize: it records the edges asked for and
        // reports success.
        window.edgeResizer()->setResizeStarter([&started](QWindow*, Qt::Edges asked) {
            started.append(asked);
            return true;
        });
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
        // A row with no edges expects the starter never to be called.
        QCOMPARE(started, edges ? QList<Qt::Edges>{Qt::Edges(edges)} : QList<Qt::Edges>{});
    }

    void aMaximisedWindowHasNoEdges() {
        AppWindow window(*m_router);
        int started = 0;
        window.edgeResizer()->setResizeStarter([&started](QWindow*, Qt::Edges) {
            ++started;
            return true;
        });
        window.showCentred();
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One pixel from the left edge, which would start a resize on a normal window.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(1, 300));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(1, 300));
        QCOMPARE(started, 0);
    }

    // Where the platform cannot resize, the edge follows the pointer, never below the least size.
    void withoutThePlatformTheEdgeFollowsThePointer_data() {
        // Each row presses near an edge and moves the pointer by "moved". "change" is the expected
        // difference in geometry, with each QRect field holding a delta.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<QRect>("change"); // of x, y, width and height
        // The right edge takes only the horizontal part of the move: +60 width, while the 9-pixel
        // vertical move is ignored.
        QTest::newRow("right, wider") << QPoint(998, 400) << QPoint(60, 9) << QRect(0, 0, 60, 0);
        // Moving the left edge by -40 shifts x by -40 and widens by 40, so the right edge stays
        // put.
        QTest::newRow("left, wider") << QPoint(1, 400) << QPoint(-40, 0) << QRect(-40, 0, 40, 0);
        QTest::newRow("top left, larger")
            << QPoint(1, 1) << QPoint(-10, -20) << QRect(-10, -20, 10, 20);
        // Shrinking to 700 high or 920 wide would go below the 1000x800 minimum, so the geometry
        // does not change at all.
        QTest::newRow("bottom, not below the least")
            << QPoint(500, 799) << QPoint(0, -100) << QRect(0, 0, 0, 0);
        QTest::newRow("left, not below the least")
            << QPoint(0, 400) << QPoint(80, 0) << QRect(0, 0, 0, 0);
    }
    void withoutThePlatformTheEdgeFollowsThePointer() {
        QFETCH(QPoint, at);
        QFETCH(QPoint, moved);
        QFETCH(QRect, change);
        AppWindow window(*m_router);
        // A starter that reports failure makes the resizer fall back to following the pointer
        // itself.
        window.edgeResizer()->setResizeStarter([](QWindow*, Qt::Edges) { return false; });
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();
        QWindow* handle = window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        // The pointer, as the platform reports it, runs on past the window's old edge.
        const QPoint global = handle->mapToGlobal(at) + moved;
        QMouseEvent move(QEvent::MouseMove, QPointF(at + moved), QPointF(global), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        // The release is mapped back from the global point, because the window may already have
        // moved or resized.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, window.mapFromGlobal(global));
        const QRect after = window.geometry();
        QCOMPARE(QRect(after.x() - before.x(), after.y() - before.y(),
                       after.width() - before.width(), after.height() - before.height()),
                 change);
    }

    // The override cursor is set only over an edge: horizontal at the left, diagonal at the
    // bottom-right corner, vertical at the top. It is removed again inside the window.
    void theEdgesShowTheResizeCursor() {
        AppWindow window(*m_router);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow* handle = window.windowHandle();
        QTest::mouseMove(handle, QPoint(500, 400));
        QVERIFY(!QGuiApplication::overrideCursor());
        QTest::mouseMove(handle, QPoint(1, 400));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
        QTest::mouseMove(handle, QPoint(999, 799));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(handle, QPoint(500, 1));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
        QTest::mouseMove(handle, QPoint(500, 400));
        QVERIFY(!QGuiApplication::overrideCursor());
        QTest::mouseMove(handle, QPoint(1, 400));
        // Hidden while the pointer is still on an edge, the window must not leave its override
        // cursor behind.
        window.hide();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A title-bar button shows the keyboard's focus as a ring, unlike the pointer's hover fill;
    // it takes the focus by Tab alone.
    void theFocusRingDiffersFromTheHover() {
        // The minimise button is grabbed plain, hovered and focused, and each pair of images must
        // differ.
        AppWindow window(*m_router); // on the splash page, under its bare title bar
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<WindowHeaderBarWidget*>();
        QVERIFY(bar);
        WindowIconButtonWidget* button = bar->minimizeButton();
        // TabFocus only, so clicking a title-bar button never takes the keyboard focus.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        const QImage plain = button->grab().toImage();
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(button, &enter);
        QVERIFY(button->isHovered());
        const QImage hovered = button->grab().toImage();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        button->setFocus(Qt::TabFocusReason);
        const QImage focused = button->grab().toImage();
        screenshot(&window, QStringLiteral("title_bar_focused_button"));
        QVERIFY(hovered != plain);
        QVERIFY(focused != plain);
        QVERIFY(focused != hovered);
        // The ring runs along the box's edge; the hover fill leaves the edge as inside.
        const QPoint edge(button->width() / 2, 1);
        const QPoint inside(button->width() / 2, 8);
        QVERIFY(focused.pixelColor(edge) != focused.pixelColor(inside));
        QCOMPARE(hovered.pixelColor(edge), hovered.pixelColor(inside));
    }

    // A window that becomes active with nothing focused would hand the focus to its first
    // button (where Space minimises it); a button tabbed to keeps it across a switch.
    void activationGivesTheBarNoFocus() {
        // A line edit after the bar gives the window something else that could take the focus. A
        // second window is used to switch activation away and back.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new WindowHeaderBarWidget;
        layout->addWidget(bar);
        layout->addWidget(new QLineEdit);
        window.resize(800, 200);
        QWidget other;
        other.resize(200, 100);
        other.show();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto activate = [](QWidget& w) {
            w.activateWindow();
            return QTest::qWaitForWindowActive(&w);
        };
        QVERIFY(activate(window));
        QWidget* focused = QApplication::focusWidget();
        // On activation, focus must be nowhere or outside the bar; the failure message names the
        // focused widget.
        QVERIFY2(!focused || !bar->isAncestorOf(focused),
                 qPrintable(focused ? focused->accessibleName() : QString()));

        // A button reached by Tab must get the focus back after the window loses and regains
        // activation.
        bar->closeButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(activate(other));
        QVERIFY(activate(window));
        QCOMPARE(QApplication::focusWidget(), bar->closeButton());
    }

    // The button under the pointer minimises the window; the leave never comes, yet the
    // restored window shows no hover.
    void theHoverEndsWhenTheWindowIsMinimised() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new WindowHeaderBarWidget;
        layout->addWidget(bar);
        window.resize(800, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WindowIconButtonWidget* button = bar->minimizeButton();
        // A synthetic enter marks the button hovered. Minimising and restoring sends no leave
        // event, yet the hover must be gone.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(button, &enter);
        QVERIFY(button->isHovered());
        window.showMinimized();
        window.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!button->isHovered());
    }

    // The rows fit each dot i growing from 0.5 at t = 0.2 i to 1.2 at t = 1, with 0.85 as the
    // halfway scale. For example, the second dot's halfway point is (0.2 + 1) / 2 = 0.6.
    void dotsGrowOneAfterAnother_data() {
        QTest::addColumn<int>("dot");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("scale");
        QTest::newRow("first at start") << 0 << 0.0 << 0.5;
        QTest::newRow("first at the end") << 0 << 1.0 << 1.2;
        QTest::newRow("first halfway") << 0 << 0.5 << 0.85;
        QTest::newRow("second waits") << 1 << 0.2 << 0.5;
        QTest::newRow("second halfway") << 1 << 0.6 << 0.85;
        QTest::newRow("third waits") << 2 << 0.4 << 0.5;
        QTest::newRow("third at the end") << 2 << 1.0 << 1.2;
    }
    void dotsGrowOneAfterAnother() {
        QFETCH(int, dot);
        QFETCH(double, t);
        QFETCH(double, scale);
        // The tolerance is for floating-point rounding, and the message prints the scale actually
        // computed.
        QVERIFY2(qAbs(LoadingDotsWidget::dotScale(dot, t) - scale) < 1e-9,
                 qPrintable(QString::number(LoadingDotsWidget::dotScale(dot, t))));
    }

    // Both the dots and the logo movie must run while shown and stop when the window is hidden.
    // The dots must also stop when it is minimised.
    void splashAnimationsStopWhileHidden() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* splash = new SplashScreenPage;
        layout->addWidget(splash);
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(splash->dots()->animating());
        QCOMPARE(splash->logoMovie()->state(), QMovie::Running);
        QVERIFY(splash->logoMovie()->isValid());

        window.hide();
        QVERIFY(!splash->dots()->animating());
        QVERIFY(splash->logoMovie()->state() != QMovie::Running);
        window.show();
        QVERIFY(splash->dots()->animating());
        window.showMinimized();
        QVERIFY(!splash->dots()->animating());
    }

    // With its first frame read ahead, the splash's logo shows that frame in the window's first
    // paint and plays from then on; hidden before it plays, it waits for the next show.
    void theSplashLogoPlaysAfterItsReadAheadFirstFrame() {
        // The first pass plays normally. The second hides the window before the movie takes over,
        // so it must wait for the next show.
        for (const bool hideFirst : {false, true}) {
            // The first frame is read ahead before the page is built, so the label starts with
            // that frame as a pixmap and no movie.
            assets::readAhead({assets::logoAnimation()});
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* splash = new SplashScreenPage;
            layout->addWidget(splash);
            // What the label shows: the read-ahead frame, then the movie.
            const QLabel* logo = splash->findChild<AnimatedLogoWidget*>();
            QVERIFY(logo && logo->movie() == nullptr && !logo->pixmap().isNull());
            window.resize(1000, 800);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(splash->logoMovie()->state(), QMovie::NotRunning);
            if (hideFirst)
                window.hide();
            // QTRY waits for the label to switch from the read-ahead pixmap to the movie, even
            // while hidden.
            QTRY_COMPARE(logo->movie(), splash->logoMovie());
            if (hideFirst) {
                QCOMPARE(splash->logoMovie()->state(), QMovie::NotRunning);
                window.show();
            }
            QTRY_COMPARE(splash->logoMovie()->state(), QMovie::Running);
        }
    }

    // Start-up work waits for the window's next frame, or for its limit when no frame comes;
    // either way it runs once.
    void workAfterTheNextFrameRunsOnce() {
        // Two installs on the same window: one whose limit is a minute, so only a frame can
        // trigger it, and one whose limit elapses almost at once.
        QWidget window;
        window.resize(200, 100);
        int afterFrame = 0;
        int afterLimit = 0;
        AfterNextFrame::install(
            window, [&] { ++afterFrame; }, std::chrono::minutes(1));
        AfterNextFrame::install(
            window, [&] { ++afterLimit; }, std::chrono::milliseconds(1));
        // The window has not been shown yet, so no frame has come and the frame-bound work must
        // not run. The 1 ms limit still fires.
        QCoreApplication::processEvents();
        QCOMPARE(afterFrame, 0); // not before a frame
        QTRY_COMPARE(afterLimit, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(afterFrame, 1);
        // A later frame, and the limit reached earlier, must not run either piece of work a second
        // time.
        window.repaint(); // a later frame runs nothing again
        QCoreApplication::processEvents();
        QCOMPARE(afterFrame, 1);
        QCOMPARE(afterLimit, 1);
    }

    void draggingTheBarMovesTheWindow() {
        AppWindow window(*m_router);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* area = window.findChild<WindowDragArea*>();
        QVERIFY(area);
        const QPoint start = window.pos();
        const QPoint local(20, 20);
        const QPoint global = area->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(area, &press);
        // If the platform accepts a system move, it moves the window itself and the manual
        // tracking below cannot be checked, so the test is skipped.
        if (window.windowHandle()->startSystemMove())
            QSKIP("the platform moves the window itself");
        // The window must move by exactly the pointer's offset, 50 right and 30 down.
        const QPoint moved = global + QPoint(50, 30);
        QMouseEvent move(QEvent::MouseMove, area->mapFromGlobal(moved), moved, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QCOMPARE(window.pos(), start + QPoint(50, 30));
    }

    // The page runs on under the bar: a click on the bar over one of its buttons presses that
    // button, while a drag from the same spot does not.
    void aClickOnTheBarReachesThePageBeneath() {
        // The page holds a button at (300, 10), under the shell's title-bar drag area.
        auto* page = new QWidget;
        auto* button = new QPushButton(QStringLiteral("Beneath"), page);
        button->setGeometry(300, 10, 120, 30);
        NavPageShellAuthedWidget shell(*m_router, page);
        shell.resize(1000, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QSignalSpy clicks(button, &QPushButton::clicked);
        auto* area = shell.findChild<WindowDragArea*>();
        const QPoint onButton = area->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        // Confirms the drag area really covers the button, so the click below tests passing
        // through rather than a direct hit.
        QVERIFY(area->rect().contains(onButton));

        QTest::mouseClick(area, Qt::LeftButton, {}, onButton);
        QCOMPARE(clicks.size(), 1);

        // A press, a 40-pixel move and a release count as a drag, so the button underneath must
        // not be clicked again.
        QTest::mousePress(area, Qt::LeftButton, {}, onButton);
        QTest::mouseMove(area, onButton + QPoint(40, 0));
        QTest::mouseRelease(area, Qt::LeftButton, {}, onButton + QPoint(40, 0));
        QCOMPARE(clicks.size(), 1);
    }

    // Each theme style must use its scale's pixel size.
    void themeUsesEmbeddedLatoAtTheScaleSizes_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixels");
        const TextTheme& t = darkTheme().text;
        QTest::newRow("display large") << t.displayLarge << 57;
        QTest::newRow("display small") << t.displaySmall << 36;
        QTest::newRow("headline large") << t.headlineLarge << 32;
        QTest::newRow("headline small") << t.headlineSmall << 24;
        QTest::newRow("title large") << t.titleLarge << 22;
        QTest::newRow("title small") << t.titleSmall << 14;
        QTest::newRow("body large") << t.bodyLarge << 16;
        QTest::newRow("body small") << t.bodySmall << 12;
        QTest::newRow("label medium") << t.labelMedium << 12;
        QTest::newRow("label small") << t.labelSmall << 11;
    }
    void themeUsesEmbeddedLatoAtTheScaleSizes() {
        QFETCH(QFont, font);
        QFETCH(int, pixels);
        QCOMPARE(font.pixelSize(), pixels);
        // QFontInfo reports the family actually resolved, so "Lato" shows the embedded font loaded
        // rather than a fallback face.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Lato"));
    }

    // The five Lato faces are checked in the resources, each image must load as a pixmap, and the
    // logo animation must have more than one frame.
    void embeddedFontsAndImagesArePresent() {
        for (const char* face : {"Regular", "Italic", "Medium", "Semibold", "Bold"})
            QVERIFY2(QFile::exists(QStringLiteral(":/fonts/Lato-%1.ttf").arg(face)), face);
        for (const QString& image :
             {assets::logo(), assets::logoWithText(), assets::trayIcon(),
              assets::backgroundMainPage(), assets::backgroundMainPageDimmed()})
            QVERIFY2(!QPixmap(image).isNull(), qPrintable(image));
        QMovie animation(assets::logoAnimation());
        QVERIFY(animation.isValid());
        QVERIFY(animation.frameCount() > 1);
    }

    // The colour roles are compared with exact RGB values.
    void themeColourRoles() {
        const ColorScheme& c = darkTheme().colors;
        QCOMPARE(c.primary, QColor(0x6A00FF));
        QCOMPARE(c.shadow, QColor(0xDA4CFF));
        QCOMPARE(c.inverseSurface, QColor(0x121212));
        QCOMPARE(c.onInverseSurface, QColor(0xFAFAFA));
        QCOMPARE(c.outlineVariant, QColor(0x838A8D));
        QCOMPARE(c.error, QColor(0xFF675E));
    }
};

QTEST_MAIN(TestWindowShell)
#include "test_window_shell.moc"
