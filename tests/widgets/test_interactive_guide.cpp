/*
 * Tests the spotlight guide through its public coroutine, `showInteractiveGuide`. `init` builds a
 * `Screen` for each test: a window with a 40-row scrolling list whose buttons are registered as
 * targets "row0" to "row39". `open` starts the guide as a task kept in `m_run`, and the task sets
 * `m_done` when the guide has finished. `open` then returns the overlay it finds in the window.
 * `cleanup` deletes the window, flushes deferred deletions and waits for the task to end before
 * releasing it. `Gate` holds a step's forward action suspended until a test releases it.
 */
#include "components/guide/guide_button.h"
#include "components/guide/guide_card_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "components/guide/spotlight_overlay_painter.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <memory>
#include <optional>

namespace {

// Lets a step's forward action wait until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    // Emits `opened`, which resumes any coroutine awaiting it through `qCoro`.
    void open() { emit opened(); }
signals:
    void opened();
};

// A screen with a long scrolling list of buttons, some of them guide targets.
struct Screen {
    // Owned here. The list and buttons are owned through Qt's parent chain, so deleting the window
    // deletes all of them.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea* scroll = nullptr;
    QList<QPushButton*> buttons;
    GuideTargets targets;

    // Forty rows of 60 px, at least 2400 px in all, are far taller than the 800 px window, so
    // later rows need scrolling to be seen.
    Screen() {
        window->resize(1000, 800);
        auto* column = new QVBoxLayout(window.get());
        scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        for (int i = 0; i < 40; ++i) {
            auto* button = new QPushButton(QStringLiteral("Row %1").arg(i), list);
            button->setFixedHeight(60);
            rows->addWidget(button);
            buttons.append(button);
            // Keys "row0" to "row39" map to the buttons. A step names its element by one of these
            // keys.
            targets.set(QStringLiteral("row%1").arg(i), button);
        }
        scroll->setWidget(list);
        column->addWidget(scroll);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};

// The description is derived from the title: "A" gives "A explained.". A `nullopt` key makes a
// step with no element.
InteractiveGuideStep step(std::optional<QString> key, const QString& title) {
    InteractiveGuideStep made;
    made.targetKey = std::move(key);
    made.title = title;
    made.description = title + QStringLiteral(" explained.");
    return made;
}

// The targets and steps are taken by value, so the coroutine owns them across its suspensions.
// `done` is written only once the guide's task completes, so it must point to storage that
// outlives the task.
QCoro::Task<> runGuide(QWidget* screen, GuideTargets targets, QList<InteractiveGuideStep> steps,
                       bool* done) {
    co_await showInteractiveGuide(screen, std::move(targets), std::move(steps));
    *done = true;
}

} // namespace

// The spotlight tour: its card and buttons, its forward actions, the hole over the element
// and the card beside it.
class TestInteractiveGuide : public QObject {
    Q_OBJECT

    std::unique_ptr<Screen> m_screen;
    // Keeps the running task alive while the guide is open. It is reset only in `cleanup`, after
    // the task has ended.
    std::optional<QCoro::Task<>> m_run;
    bool m_done = false;

    // Starting the task runs the guide up to its first suspension, so any overlay already exists
    // when `findChild` looks. The result is null when none was made, as with an empty step list.
    InteractiveGuideOverlay* open(QList<InteractiveGuideStep> steps) {
        m_done = false;
        m_run.emplace(
            runGuide(m_screen->window.get(), m_screen->targets, std::move(steps), &m_done));
        return m_screen->window->findChild<InteractiveGuideOverlay*>();
    }

    // Goes through window coordinates, so the box can be expressed in `in` even when `in` is not
    // an ancestor of `widget`.
    static QRectF boxOf(QWidget* widget, QWidget* in) {
        const QPoint inWindow = widget->mapTo(widget->window(), QPoint(0, 0));
        return QRectF(QRect(in->mapFrom(in->window(), inWindow), widget->size()));
    }

private slots:
    void init() { m_screen = std::make_unique<Screen>(); }
    void cleanup() {
        // Deleting the window deletes the overlay with it. Deferred deletions are then flushed so
        // the guide can notice and finish.
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_run || m_done); // a guide whose window went has closed
        m_run.reset();
    }

    void emptyListOpensNothing() {
        // With no steps, no overlay or layer is created and the task has already finished.
        QVERIFY(!open({}));
        QVERIFY(m_done);
        QVERIFY(!m_screen->window->findChild<OverlayLayer*>());
    }

    // Without its own label, the last step reads "Finish" and earlier steps read "Next".
    // `forwardLabel` replaces either.
    void forwardLabels_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<QString>>("ownLabel");
        QTest::addColumn<QStringList>("labels"); // forward button per step
        QTest::newRow("one step") << 1 << std::optional<QString>() << QStringList{"Finish"};
        QTest::newRow("one step, own label")
            << 1 << std::optional<QString>("Continue") << QStringList{"Continue"};
        QTest::newRow("three steps")
            << 3 << std::optional<QString>() << QStringList{"Next", "Next", "Finish"};
    }
    void forwardLabels() {
        QFETCH(int, count);
        QFETCH(std::optional<QString>, ownLabel);
        QFETCH(QStringList, labels);
        QList<InteractiveGuideStep> steps;
        for (int i = 0; i < count; ++i) {
            steps.append(step(QStringLiteral("row%1").arg(i), QStringLiteral("Step %1").arg(i)));
            steps.last().forwardLabel = ownLabel;
        }
        // The `QPointer` turns null when the overlay is deleted, which the final check relies on.
        QPointer<InteractiveGuideOverlay> overlay = open(steps);
        QVERIFY(overlay);
        GuideCardWidget* card = overlay->card();
        for (int i = 0; i < count; ++i) {
            QCOMPARE(overlay->currentStepIndex(), i);
            // The step label counts from one: index 0 of 3 shows "Step 1/3".
            QCOMPARE(card->stepLabel()->text(), QStringLiteral("Step %1/%2").arg(i + 1).arg(count));
            QCOMPARE(card->forwardButton()->text(), labels[i]);
            QCOMPARE(card->forwardButton()->accessibleName(), labels[i]);
            QCOMPARE(card->backButton()->isVisible(), i > 0);
            QVERIFY(card->skipButton()->isVisible());
            QVERIFY(!m_done);
            QTest::mouseClick(card->forwardButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(m_done);
        QTRY_VERIFY(!overlay); // removed with its layer
    }

    void backAndSkip() {
        InteractiveGuideOverlay* overlay =
            open({step(QStringLiteral("row0"), "A"), step(QStringLiteral("row1"), "B")});
        GuideCardWidget* card = overlay->card();
        // On the first step, going back leaves the index at 0.
        overlay->_goBack(); // nothing on the first step
        QCOMPARE(overlay->currentStepIndex(), 0);
        QTest::mouseClick(card->forwardButton(), Qt::LeftButton);
        QTRY_COMPARE(overlay->currentStepIndex(), 1);
        QCOMPARE(card->titleLabel()->text(), QStringLiteral("B"));
        QTest::mouseClick(card->backButton(), Qt::LeftButton);
        // Going back takes effect at once, whereas going forward is awaited with `QTRY`.
        QCOMPARE(overlay->currentStepIndex(), 0);
        QTest::mouseClick(card->skipButton(), Qt::LeftButton);
        QTRY_VERIFY(m_done);
    }

    void opensAsModalLayerNamedForAssistiveTechnology() {
        InteractiveGuideOverlay* overlay = open({step(QStringLiteral("row0"), "A")});
        // The overlay sits in a modal, named `OverlayLayer` that has a fully transparent barrier
        // which does not dismiss on click. The overlay covers the whole window.
        auto* layer = qobject_cast<OverlayLayer*>(overlay->parentWidget());
        QVERIFY(layer);
        QCOMPARE(layer->accessibleName(), QStringLiteral("Interactive guide"));
        QVERIFY(!layer->options().barrierDismissible);
        QCOMPARE(layer->options().barrierColor.alpha(), 0);
        QCOMPARE(overlay->geometry(), m_screen->window->rect());
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(layer);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Interactive guide"));
        // A click beside the card does not close it.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(overlay->isOpen());
    }

    // Escape leaves the tour as "Skip" does, wherever the focus is inside it.
    void escapeSkipsTheGuide_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("on the forward button") << "forward";
        QTest::newRow("on the layer") << "layer";
    }
    void escapeSkipsTheGuide() {
        QFETCH(QString, focus);
        m_screen->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen->window.get()));
        InteractiveGuideOverlay* overlay = open({step(QStringLiteral("row0"), "A"), step({}, "B")});
        // On opening, the keyboard focus goes to the forward button.
        QTRY_COMPARE(QApplication::focusWidget(), overlay->card()->forwardButton());
        if (focus == "layer")
            overlay->parentWidget()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!overlay->isOpen());
        QTRY_VERIFY(m_done);
    }

    // Tab goes round the card's buttons alone, each named; Page Down scrolls a long
    // description from there.
    void theKeyboardGoesRoundTheCardsButtons() {
        m_screen->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen->window.get()));
        InteractiveGuideStep wordy = step(std::nullopt, "Wordy");
        wordy.description = QStringLiteral("A long explanation. ").repeated(60);
        InteractiveGuideOverlay* overlay = open({step({}, "First"), wordy});
        // Jumps to the last step, whose forward button reads "Finish" and whose back button shows.
        overlay->_setCurrentStepIndex(1);
        GuideCardWidget* card = overlay->card();
        QTRY_COMPARE(QApplication::focusWidget(), card->forwardButton());
        QStringList reached;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(card->isAncestorOf(focused));
            reached.append(focused->accessibleName());
        }
        // Tab moves Back, Skip, Finish, then wraps to Back: the focus never leaves the card.
        QCOMPARE(reached, (QStringList{"Back", "Skip", "Finish", "Back"}));

        QScrollBar* bar = card->descriptionArea()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Page Down, pressed while a card button has the focus, scrolls the description.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
    }

    void forwardWaitsForItsActionAndRunsItOnce() {
        Gate gate;
        int runs = 0;
        InteractiveGuideStep first = step(QStringLiteral("row0"), "A");
        // Counts its runs, then stays suspended until the gate opens.
        first.onForward = [&gate, &runs]() -> QCoro::Task<> {
            ++runs;
            co_await qCoro(&gate, &Gate::opened);
        };
        InteractiveGuideOverlay* overlay = open({first, step(QStringLiteral("row1"), "B")});
        GuideButton* forward = overlay->card()->forwardButton();
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(overlay->forwardRunning());
        QVERIFY(!forward->isEnabled());
        // While the action runs, the forward button is disabled, so a second click and Space start
        // nothing and the step stays at 0.
        QTest::mouseClick(forward, Qt::LeftButton);
        QTest::keyClick(forward, Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QCOMPARE(overlay->currentStepIndex(), 0);

        // Once the action completes, the guide advances a single step and the button is enabled
        // again.
        gate.open();
        QTRY_COMPARE(overlay->currentStepIndex(), 1);
        QVERIFY(forward->isEnabled());
        QCOMPARE(runs, 1);
    }

    void actionThatEndsTheGuideClosesIt() {
        bool ran = false;
        InteractiveGuideStep first = step(QStringLiteral("row0"), "A");
        first.onForward = [&ran]() -> QCoro::Task<> {
            ran = true;
            co_return;
        };
        // The label stays "Next" because this is not the last step, yet forward runs the action
        // and then ends the guide.
        first.endsGuideOnForward = true;
        InteractiveGuideOverlay* overlay = open({first, step(QStringLiteral("row1"), "B")});
        QCOMPARE(overlay->card()->forwardButton()->text(), QStringLiteral("Next"));
        QTest::mouseClick(overlay->card()->forwardButton(), Qt::LeftButton);
        QTRY_VERIFY(m_done);
        QVERIFY(ran);
    }

    void skippedWhileTheActionRunsStaysClosed() {
        Gate gate;
        InteractiveGuideStep first = step(QStringLiteral("row0"), "A");
        first.onForward = [&gate]() -> QCoro::Task<> {
            co_await qCoro(&gate, &Gate::opened);
        };
        InteractiveGuideOverlay* overlay = open({first, step(QStringLiteral("row1"), "B")});
        QPointer<InteractiveGuideOverlay> watched(overlay);
        QTest::mouseClick(overlay->card()->forwardButton(), Qt::LeftButton);
        // Skipping while the action is suspended ends the guide. When the gate opens later and the
        // action resumes, no layer comes back.
        QTest::mouseClick(overlay->card()->skipButton(), Qt::LeftButton);
        QTRY_VERIFY(m_done);
        gate.open();
        QCoreApplication::processEvents();
        QVERIFY(!m_screen->window->findChild<OverlayHost*>()->topLayer());
    }

    void holeAndCardFollowTheElement() {
        // Row 30 lies far below the visible part of the list.
        InteractiveGuideOverlay* overlay = open({step(QStringLiteral("row30"), "Far")});
        QPushButton* target = m_screen->buttons[30];
        QScrollBar* bar = m_screen->scroll->verticalScrollBar();
        QTRY_VERIFY(bar->value() > 0);
        // At 20 % of the room the viewport leaves around the element.
        const int viewport = m_screen->scroll->viewport()->height();
        const int top = target->mapTo(m_screen->scroll->viewport(), QPoint()).y();
        // Expected top is 20 % of (viewport height − button height). For example, a 780 px
        // viewport gives (780 − 60) × 0.2 = 144, within 1 px.
        QVERIFY(qAbs(top - int((viewport - target->height()) * 0.2)) <= 1);

        // The hole is the button's box grown by 8 px on every side, in overlay coordinates.
        const QRectF hole = boxOf(target, overlay).adjusted(-8, -8, 8, 8);
        QTRY_COMPARE(overlay->spotlight()->hole(), std::optional<QRectF>(hole));
        const QRect card = overlay->card()->contentsRect().translated(overlay->card()->pos());
        // Room below (near the top of the view) is larger: the card goes 14 below the hole.
        QCOMPARE(card.top(), int(hole.bottom()) + 14);
        QCOMPARE(card.width(), 360);
        // The fade is done once the overlay's graphics effect has been removed.
        QTRY_VERIFY(!overlay->graphicsEffect()); // faded in
        screenshot(m_screen->window.get(), QStringLiteral("guide_step_hole"));
    }

    // The page is left as the tour found it: however the tour ends, the list it scrolled to its
    // elements scrolls back to where it stood.
    void theListScrollsBackWhenTheTourEnds_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("Skip") << "skip";
        QTest::newRow("Finish") << "finish";
        QTest::newRow("Escape") << "escape";
    }
    void theListScrollsBackWhenTheTourEnds() {
        QFETCH(QString, end);
        QScrollBar* bar = m_screen->scroll->verticalScrollBar();
        // This position must be restored however the tour ends.
        bar->setValue(120); // the user had scrolled a little
        InteractiveGuideOverlay* overlay =
            open({step(QStringLiteral("row30"), "Far"), step(QStringLiteral("row38"), "Farther")});
        QTRY_VERIFY(bar->value() > 120);
        QTest::mouseClick(overlay->card()->forwardButton(), Qt::LeftButton);
        QTRY_COMPARE(overlay->currentStepIndex(), 1);
        // Row 38 is so near the end that scrolling to it clamps at the maximum.
        QTRY_COMPARE(bar->value(), bar->maximum()); // row 38 is near the end
        if (end == u"skip")
            QTest::mouseClick(overlay->card()->skipButton(), Qt::LeftButton);
        else if (end == u"finish")
            QTest::mouseClick(overlay->card()->forwardButton(), Qt::LeftButton);
        else
            QTest::keyClick(overlay->card()->forwardButton(), Qt::Key_Escape);
        QTRY_VERIFY(m_done);
        QCOMPARE(bar->value(), 120);
    }

    void dimmingIsDrawnAgainOnlyWhenTheHoleMoves() {
        InteractiveGuideOverlay* overlay =
            open({step(QStringLiteral("row0"), "A"), step(QStringLiteral("row1"), "B")});
        SpotlightOverlayPainter* spotlight = overlay->spotlight();
        QTRY_VERIFY(spotlight->hole());
        QTRY_VERIFY(!overlay->graphicsEffect()); // faded in
        // `grab` paints at once. `drawnCount` counts how many times the dimming itself was drawn.
        overlay->grab();
        const int drawn = spotlight->drawnCount();
        QVERIFY(drawn > 0);
        // Repaints from the card above (a hover, the fade) reuse the picture.
        overlay->card()->update();
        // Setting the same hole again is not a move, so the count must not grow.
        spotlight->setHole(spotlight->hole());
        overlay->grab();
        QCOMPARE(spotlight->drawnCount(), drawn);
        // Moving to row 1 moves the hole, which costs exactly one more drawing.
        overlay->_setCurrentStepIndex(1);
        overlay->grab();
        QCOMPARE(spotlight->drawnCount(), drawn + 1);
    }

    void longDescriptionScrollsInside130() {
        InteractiveGuideStep wordy = step(std::nullopt, "Wordy");
        wordy.description = QStringLiteral("A long explanation. ").repeated(60);
        InteractiveGuideOverlay* overlay = open({wordy, step(std::nullopt, "Short")});
        GuideCardWidget* card = overlay->card();
        // A long description is capped at `kDescriptionMaximumHeight` and scrolls inside it. A
        // short one shrinks the area below 40 px.
        QCOMPARE(card->descriptionArea()->height(), GuideCardWidget::kDescriptionMaximumHeight);
        QVERIFY(card->descriptionArea()->verticalScrollBar()->maximum() > 0);
        overlay->_setCurrentStepIndex(1);
        QVERIFY(card->descriptionArea()->height() < 40);
    }

    void stepWithoutItsElementShowsACentredCard() {
        // The button is destroyed, but the key "row3" stays registered. The step must then show no
        // hole.
        delete m_screen->buttons.takeAt(3);
        InteractiveGuideOverlay* overlay =
            open({step(QStringLiteral("row3"), "Gone"), step(std::nullopt, "None")});
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents();
            QVERIFY(!overlay->spotlight()->hole());
            const QRect card = overlay->card()->contentsRect().translated(overlay->card()->pos());
            // Centred in the 1000 × 800 window: left = (1000 − 360) / 2 = 320, and top =
            // round((800 − 265) / 2) = round(267.5) = 268.
            QCOMPARE(card.left(), (1000 - 360) / 2);
            QCOMPARE(card.top(), qRound((800 - 265) / 2.0));
            // The second pass checks a step without a key at the same centred place.
            overlay->_setCurrentStepIndex(1);
        }
    }

    void pointerDoesNotReachTheScreenThroughTheHole() {
        InteractiveGuideOverlay* overlay = open({step(QStringLiteral("row1"), "A")});
        QPushButton* target = m_screen->buttons[1];
        QSignalSpy clicks(target, &QPushButton::clicked);
        QTRY_VERIFY(overlay->spotlight()->hole());
        const QPoint centre = target->mapTo(m_screen->window.get(), target->rect().center());
        QVERIFY(overlay->spotlight()->hole()->contains(centre));
        // The click goes through the window, at a point inside the hole, yet the button beneath
        // gets no click and the guide stays open.
        QTest::mouseClick(m_screen->window->windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(overlay->isOpen());
    }

    void closesWhenItsScreenGoes() {
        // The guide is attached to an inner child, not to the window. Deleting that child closes
        // the guide and ends its task.
        auto* inner = new QWidget(m_screen->window.get());
        inner->show();
        m_done = false;
        m_run.emplace(runGuide(inner, m_screen->targets, {step(std::nullopt, "A")}, &m_done));
        QVERIFY(m_screen->window->findChild<InteractiveGuideOverlay*>());
        delete inner;
        QTRY_VERIFY(m_done);
    }
};

// The moc include is needed because `Gate` and the test class are `Q_OBJECT` classes defined in
// this .cpp.
QTEST_MAIN(TestInteractiveGuide)
#include "test_interactive_guide.moc"
