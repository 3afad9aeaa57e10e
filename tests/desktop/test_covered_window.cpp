#include "components/glowing_frame_widget.h"
#include "components/seen_watch.h"
#include "components/x11_visibility.h"
#include "features/chat/page/styled_text_input.h"
#include "support/running_clocks.h"
#include "theme/dark_theme.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace {

// What the server last told of one window's visibility.
struct VisibilityHeard : QAbstractNativeEventFilter {
    explicit VisibilityHeard(WId id)
        : window(id) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (const std::optional<bool> covered =
                x11_visibility::fullyObscured(type, message, window))
            whollyCovered = covered;
        return false;
    }
    WId window;
    std::optional<bool> whollyCovered;
};

} // namespace

// On a real X server: a window wholly covered by another (as by a screen locker's) counts as
// unseen, though Qt still calls it exposed; its glows sleep until it shows again.
class TestCoveredWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyDarkTheme(); }

    void aWhollyCoveredWindowRunsNoClock_data() {
        QTest::addColumn<QRect>("cover");
        QTest::addColumn<bool>("sleeps");
        QTest::newRow("wholly covered") << QRect(0, 0, 1280, 1024) << true;
        QTest::newRow("partly covered") << QRect(0, 0, 300, 300) << false;
    }
    void aWhollyCoveredWindowRunsNoClock() {
        QFETCH(QRect, cover);
        QFETCH(bool, sleeps);
        QWidget window;
        window.setGeometry(200, 200, 900, 500);
        auto* column = new QVBoxLayout(&window);
        auto* frame = new GlowingFrameWidget;
        frame->setMinimumSize(300, 150);
        auto* box = new StyledTextInput({});
        column->addWidget(frame);
        column->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(frame->animating() && box->isAnimating());

        VisibilityHeard heard(window.winId());
        // A window above it, kept there whatever a window manager would do.
        QWidget above;
        above.setWindowFlags(Qt::X11BypassWindowManagerHint);
        above.setGeometry(cover);
        heard.whollyCovered.reset(); // what it heard as the window was first shown
        above.show();
        QVERIFY(QTest::qWaitForWindowExposed(&above));
        QTRY_VERIFY(heard.whollyCovered == sleeps);
        if (sleeps) {
            QTRY_COMPARE(runningClocks(&window), QStringList());
            QVERIFY(!SeenWatch::seen(box));
        } else {
            // Told by the server that part of it shows, it stays awake.
            QVERIFY(frame->animating() && box->isAnimating());
            QVERIFY(SeenWatch::seen(box));
        }

        above.hide();
        QTRY_VERIFY(frame->animating() && box->isAnimating());
    }
};

QTEST_MAIN(TestCoveredWindow)
#include "test_covered_window.moc"
