#include "app/router/app_router.h"
#include "app/tray/system_tray_service.h"
#include "app/window/window_modes.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenu>
#include <QSizeGrip>
#include <QTest>

namespace {

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Writes each window operation into a log, in the order asked.
class RecordingWindowControl : public WindowControl {
public:
    explicit RecordingWindowControl(QStringList& log)
        : m_log(log) {}
    void setResizable(bool on) override { m_log << (on ? "resizable on" : "resizable off"); }
    void setAlwaysOnTop(bool on) override { m_log << (on ? "on top on" : "on top off"); }
    void setMinimumSize(QSize size) override { m_log << "minimum " + sizeText(size); }
    void setSize(QSize size) override { m_log << "size " + sizeText(size); }
    void show() override { m_log << "show"; }
    void hide() override { m_log << "hide"; }
    void minimize() override { m_log << "minimize"; }
    void close() override { m_log << "close"; }

private:
    QStringList& m_log;
};

// A top-level window with the corner grip of the application window, which counts its
// closings.
class Window : public QWidget {
public:
    Window() {
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QSizeGrip(this), 0, 0, Qt::AlignBottom | Qt::AlignRight);
    }
    QSizeGrip* grip() const { return findChild<QSizeGrip*>(); }
    int closings = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closings;
        event->accept();
    }
};

bool onTop(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

// The window's three modes, as the tray menu and the compact pages switch between them.
class TestWindowModes : public QObject {
    Q_OBJECT

private slots:
    void eachModeTakesItsStepsInOrder_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("full window") << int(WindowMode::fullApp)
                                     << QStringList{"resizable on",     "on top off",    "go /chat",
                                                    "minimum 1000x800", "size 1000x800", "show"};
        // The minimum size comes down before the size, or 420 x 760 would be refused.
        QTest::newRow("mini chat")
            << int(WindowMode::miniChat)
            << QStringList{"resizable on",    "on top on",    "go /tray-chat",
                           "minimum 420x760", "size 420x760", "show"};
        QTest::newRow("logo button") << int(WindowMode::logoButton)
                                     << QStringList{"on top on",     "resizable off", "go /logo",
                                                    "minimum 80x80", "size 80x80",    "show"};
    }
    void eachModeTakesItsStepsInOrder() {
        QFETCH(int, mode);
        QFETCH(QStringList, steps);
        AppRouter router([] { return SignInState{false, true}; });
        router.go(QStringLiteral("/settings"));
        QStringList log;
        connect(&router, &AppRouter::locationChanged, this,
                [&log](const QString& location) { log << "go " + location; });
        RecordingWindowControl control(log);
        enterWindowMode(WindowMode(mode), control, &router);
        QCOMPARE(log, steps);
        enterWindowMode(WindowMode(mode), control, nullptr); // no router: no navigation
        QCOMPARE(log.mid(steps.size()), QStringList(steps).filter(QRegularExpression("^(?!go )")));
    }

    // A real window through the modes: sizes, flags and the grip, and it stays where it is.
    void aWindowFollowsTheModes() {
        Window window;
        WidgetWindowControl control(&window);
        enterWindowMode(WindowMode::fullApp, control, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(140, 90);
        const QPoint position = window.pos();
        QCOMPARE(window.size(), QSize(1000, 800));

        enterWindowMode(WindowMode::miniChat, control, nullptr);
        QCOMPARE(window.size(), QSize(420, 760));
        QCOMPARE(window.minimumSize(), QSize(420, 760));
        QVERIFY(onTop(window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), position);

        enterWindowMode(WindowMode::logoButton, control, nullptr);
        QCOMPARE(window.size(), QSize(80, 80));
        QCOMPARE(window.minimumSize(), QSize(80, 80));
        QCOMPARE(window.maximumSize(), QSize(80, 80));
        QVERIFY(window.grip()->isHidden());
        QVERIFY(onTop(window));
        QCOMPARE(window.pos(), position);

        // Out of the logo mode the window can grow again.
        enterWindowMode(WindowMode::miniChat, control, nullptr);
        QCOMPARE(window.size(), QSize(420, 760));
        QVERIFY(!window.grip()->isHidden());
        window.resize(500, 900);
        QCOMPARE(window.size(), QSize(500, 900));

        enterWindowMode(WindowMode::fullApp, control, nullptr);
        QCOMPARE(window.size(), QSize(1000, 800));
        QVERIFY(!onTop(window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), position);
    }

    void theTrayMenu() {
        SystemTrayService tray;
        tray.init();
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("Ask Wembra AI"));
        QStringList entries;
        for (const QAction* action : tray.menu()->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->data().toString() + "=" + action->text());
        QCOMPARE(entries, QStringList({"show_window=Show Window", "open_mini_chat=Open Mini Chat",
                                       "show_logo_button=Show Logo Button", "-", "exit_app=Exit"}));
        // The icon holds the sizes tray hosts ask for.
        const QList<QSize> sizes = tray.trayIcon()->icon().availableSizes();
        for (int side : {16, 24, 32, 48, 64, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }

    void menuEntriesSwitchTheWindow_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("show_window") << "show_window"
                                     << QStringList{"resizable on", "on top off",
                                                    "minimum 1000x800", "size 1000x800", "show"};
        QTest::newRow("open_mini_chat")
            << "open_mini_chat"
            << QStringList{"resizable on", "on top on", "minimum 420x760", "size 420x760", "show"};
        QTest::newRow("show_logo_button")
            << "show_logo_button"
            << QStringList{"on top on", "resizable off", "minimum 80x80", "size 80x80", "show"};
        QTest::newRow("exit_app") << "exit_app" << QStringList{"close"};
    }
    void menuEntriesSwitchTheWindow() {
        QFETCH(QString, key);
        QFETCH(QStringList, steps);
        SystemTrayService tray;
        QStringList log;
        tray.setWindowControl(std::make_unique<RecordingWindowControl>(log));
        tray.init();
        QAction* entry = nullptr;
        for (QAction* action : tray.menu()->actions())
            if (action->data().toString() == key)
                entry = action;
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(log, steps);
    }

    void unknownKeysAndOtherClicksDoNothing() {
        SystemTrayService tray;
        QStringList log;
        tray.setWindowControl(std::make_unique<RecordingWindowControl>(log));
        tray.init();
        tray.onTrayMenuItemClick(QStringLiteral("quit"));
        tray.onTrayActivated(QSystemTrayIcon::Context);
        tray.onTrayActivated(QSystemTrayIcon::MiddleClick);
        QCOMPARE(log, QStringList());
        tray.onTrayActivated(QSystemTrayIcon::Trigger);
        QCOMPARE(log.last(), QStringLiteral("show"));
    }

    // Hidden in mini chat mode, a left click on the icon brings back the full window; "Exit"
    // closes the window (which ends the program) even while it is hidden.
    void theTrayBringsTheWindowBackAndCloses() {
        Window window;
        SystemTrayService tray;
        tray.setWindow(&window);
        tray.init();
        tray.showMiniChat();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.hide();

        tray.onTrayActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), QSize(1000, 800));
        QCOMPARE(window.minimumSize(), QSize(1000, 800));
        QVERIFY(!onTop(window));

        window.hide();
        tray.onTrayMenuItemClick(SystemTrayService::kExitApp);
        QCOMPARE(window.closings, 1);
    }
};

QTEST_MAIN(TestWindowModes)
#include "test_window_modes.moc"
