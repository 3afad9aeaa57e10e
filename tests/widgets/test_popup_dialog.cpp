/*
 * Tests the overlay host and the shared popup dialog shown on it: which buttons appear, how each
 * way of closing ends the dialog's task, stacking, focus, accessibility, clicks around closing,
 * sizing, wrapping, plain text and the glow. init builds a window whose line edit holds focus;
 * cleanup destroys the window and then lets pending tasks finish, so nothing leaks into the next
 * test. Dialogs are found through the host's layers, casting each layer's content, with the last
 * one taken as the top. CustomPopupDialog::show returns a task, and the tests wait on it with
 * awaitTask and a two-second limit.
 */
#include "components/alert_dialog.h"
#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "shell/window/window_header_bar_widget.h"
#include "support/accessible_checks.h"
#include "support/screen_checks.h"
#include "support/stale_pixels.h"
#include "support/task_helpers.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// These are the ways the closing test ends a dialog. For actionPrePop it passes true as show's
// last argument and expects the action to run only after the dialog is dismissed.
enum class Way { closeButton, barrier, escape, action, actionPrePop, windowGone };

// A page beneath the dialogs that notes every press, double click and release it gets.
class ClickRecorder : public QWidget {
public:
    using QWidget::QWidget;
    // Event names in arrival order; the tests expect it to stay empty while a dialog takes the
    // clicks.
    QStringList events;

protected:
    void mousePressEvent(QMouseEvent*) override { events.append(QStringLiteral("press")); }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        events.append(QStringLiteral("double click"));
    }
    void mouseReleaseEvent(QMouseEvent*) override { events.append(QStringLiteral("release")); }
};

// Where a dialog's part lies in its window.
QPoint inWindow(QWidget* widget, QPoint at) {
    // QTest mouse calls aimed at a QWindow take window coordinates, so a point in a dialog part is
    // mapped up to its top-level widget.
    return widget->mapTo(widget->window(), at);
}

} // namespace

// Registered so these types can serve as QTest data columns.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(std::optional<QString>)

// The overlay host and the shared popup dialog drawn on it.
class TestPopupDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Focused in init; tests expect focus to come back here once a dialog closes.
    QLineEdit* m_pageField = nullptr;

    OverlayHost* host() const { return OverlayHost::of(m_window.get()); }

    // One entry per layer in the host's order. qobject_cast gives null for a layer whose content
    // is not a CustomPopupDialog, as with the plain label layer.
    QList<CustomPopupDialog*> openDialogs() const {
        QList<CustomPopupDialog*> dialogs;
        for (OverlayLayer* layer : host()->layers())
            dialogs.append(qobject_cast<CustomPopupDialog*>(layer->content()));
        return dialogs;
    }

    CustomPopupDialog* topDialog() const {
        const auto dialogs = openDialogs();
        // The last layer counts as the top one; the result is null when no layer is open.
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

    // QTest key clicks need a target widget. A missing focus widget fails the test, though QVERIFY
    // returns only from this helper.
    static void pressEscape() {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key_Escape);
    }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        auto* column = new QVBoxLayout(m_window.get());
        m_pageField = new QLineEdit(m_window.get());
        column->addWidget(m_pageField);
        column->addStretch();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The window must be confirmed active before setFocus, so that the field becomes the
        // application's focus widget that tests compare against.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_pageField->setFocus();
    }
    void cleanup() {
        m_window.reset();
        settle(); // lets the dismissed dialogs' tasks finish
    }

    // Only a non-empty label together with an action gives an action button. An empty label, a
    // missing label or a missing action each leave only the close button.
    void buttonsFollowTheActionRules_data() {
        QTest::addColumn<std::optional<QString>>("actionLabel");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("actionButton");
        QTest::newRow("message and title") << std::optional<QString>() << false << false;
        QTest::newRow("empty label") << std::optional<QString>("") << true << false;
        QTest::newRow("action without label") << std::optional<QString>() << true << false;
        QTest::newRow("label without action")
            << std::optional<QString>("Try Again") << false << false;
        QTest::newRow("label and action") << std::optional<QString>("Try Again") << true << true;
    }
    void buttonsFollowTheActionRules() {
        QFETCH(std::optional<QString>, actionLabel);
        QFETCH(bool, withAction);
        QFETCH(bool, actionButton);
        std::function<void()> action;
        // An empty lambda is enough to count as an action; a default-constructed std::function
        // counts as none.
        if (withAction)
            action = [] {
            };
        CustomPopupDialog::show(m_window.get(), "Body", "Heading", "Close", actionLabel, action);
        CustomPopupDialog* dialog = topDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Heading"));
        QCOMPARE(dialog->message(), QStringLiteral("Body"));
        QCOMPARE(dialog->closeButton()->text(), QStringLiteral("Close"));
        QCOMPARE(dialog->actionButton() != nullptr, actionButton);
        if (actionButton) {
            QVERIFY(dialog->actionButton()->isActive());
            QCOMPARE(dialog->actionButton()->accessibleName(), *actionLabel);
            // The action button has a fixed width of 210 whatever its label.
            QCOMPARE(dialog->actionButton()->width(), 210);
        }
    }

    void everyWayOfClosingCompletesTheTask_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("actionRuns");
        QTest::newRow("close button") << Way::closeButton << 0;
        QTest::newRow("barrier click") << Way::barrier << 0;
        QTest::newRow("escape") << Way::escape << 0;
        QTest::newRow("action") << Way::action << 1;
        QTest::newRow("action after closing") << Way::actionPrePop << 1;
        QTest::newRow("window gone") << Way::windowGone << 0;
    }
    void everyWayOfClosingCompletesTheTask() {
        QFETCH(Way, way);
        QFETCH(int, actionRuns);
        int runs = 0;
        bool openDuringAction = false;
        QPointer<CustomPopupDialog> dialog;
        // The action counts its runs and notes whether the layer was still undismissed when it
        // ran. The dialog is held by a QPointer, so it reads null once the object is deleted.
        auto task = CustomPopupDialog::show(
            m_window.get(), "Removing it cannot be undone.", "Delete?", "Cancel",
            QStringLiteral("DELETE"),
            [&] {
                ++runs;
                openDuringAction = dialog && !dialog->layer()->isDismissed();
            },
            way == Way::actionPrePop);
        dialog = topDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->closeButton()->text(), QStringLiteral("Cancel"));
        // The glow animation is already running as soon as show returns.
        QVERIFY(dialog->animating());

        switch (way) {
        case Way::closeButton:
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            break;
        case Way::barrier:
            // Point (5, 5) on the layer lies on the barrier outside the centred dialog box.
            QTest::mouseClick(dialog->layer(), Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Way::escape:
            pressEscape();
            break;
        case Way::action:
        case Way::actionPrePop:
            QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
            break;
        case Way::windowGone:
            // Destroying the window, and with it the host, must still complete the task.
            m_window.reset();
            break;
        }
        // Each way must complete the task within two seconds, or the test fails.
        awaitTask(std::move(task), std::chrono::seconds(2));
        QCOMPARE(runs, actionRuns);
        if (way == Way::action)
            QVERIFY(openDuringAction); // the action starts while the dialog is still open
        if (way == Way::actionPrePop)
            QVERIFY(!openDuringAction);
        // Once the window is destroyed there is no host left to ask about its layers.
        if (m_window)
            QVERIFY(host()->layers().isEmpty());
        // The dialog and its animation go with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
    }

    void aDialogClosesOnlyItself() {
        // The first dialog's action opens a second one without closing first: closing the first
        // afterwards must leave the second in place.
        std::optional<QCoro::Task<>> second;
        // The first dialog's action opens a second dialog while the first is still on screen; the
        // second's task is kept in the optional.
        auto first =
            CustomPopupDialog::show(m_window.get(), "First", "One", "Close", QString("Next"), [&] {
                second = CustomPopupDialog::show(m_window.get(), "Second", "Two");
            });
        QTest::mouseClick(topDialog()->actionButton(), Qt::LeftButton);
        awaitTask(std::move(first), std::chrono::seconds(2));
        // Only the first dialog closed, so exactly one remains, and it is the second.
        QCOMPARE(openDialogs().size(), 1);
        QCOMPARE(topDialog()->title(), QStringLiteral("Two"));
        // isReady false means the second task is still waiting for its dialog to close.
        QVERIFY(second && !second->isReady());

        pressEscape();
        awaitTask(std::move(*second), std::chrono::seconds(2));
        QVERIFY(openDialogs().isEmpty());
    }

    void stackedDialogsCloseFromTheTop() {
        auto lower = CustomPopupDialog::show(m_window.get(), "Lower", "A");
        auto upper = CustomPopupDialog::show(m_window.get(), "Upper", "B");
        QCOMPARE(openDialogs().size(), 2);
        // A click on the barrier reaches the top layer only.
        QTest::mouseClick(host()->topLayer(), Qt::LeftButton, {}, QPoint(5, 5));
        awaitTask(std::move(upper), std::chrono::seconds(2));
        QCOMPARE(topDialog()->title(), QStringLiteral("A"));
        // The upper dialog's closing left the lower task pending.
        QVERIFY(!lower.isReady());
        QTest::mouseClick(topDialog()->closeButton(), Qt::LeftButton);
        awaitTask(std::move(lower), std::chrono::seconds(2));
    }

    void aLayerThatMayNotBeDismissedIgnoresBarrierAndEscape() {
        auto* content = new QLabel("Please wait");
        content->setFixedSize(200, 100);
        // A label opened straight on the host with a barrier that does not dismiss it and an inset
        // of 24; open returns its layer.
        OverlayLayer* layer =
            host()->open(content, OverlayOptions{.barrierDismissible = false, .inset = 24});
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        pressEscape();
        QVERIFY(!layer->isDismissed());
        QCOMPARE(host()->topLayer(), layer);
        // A direct dismiss still closes it, and the host drops the layer at once, with no waiting.
        layer->dismiss();
        QVERIFY(host()->layers().isEmpty());
    }

    void theKeyboardStaysInsideTheDialog() {
        QCOMPARE(QApplication::focusWidget(), m_pageField);
        auto task = CustomPopupDialog::show(m_window.get(), "Body", "Heading");
        OverlayLayer* layer = host()->topLayer();
        // On opening, focus moves into the layer, either onto the layer itself or onto one of its
        // children.
        QVERIFY(layer->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == layer);
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        // Focus that moves back to the page is pulled into the dialog again.
        m_pageField->setFocus();
        QVERIFY(QApplication::focusWidget() != m_pageField);
        QTest::keyClicks(QApplication::focusWidget(), "def");
        // None of the typed text reached the page field, neither before focus was moved to it nor
        // after.
        QCOMPARE(m_pageField->text(), QString());

        pressEscape();
        awaitTask(std::move(task), std::chrono::seconds(2));
        // Closing gives focus back to the widget that held it when the dialog opened.
        QCOMPARE(QApplication::focusWidget(), m_pageField);
    }

    // With nothing focused when the dialog opened, the focus goes to the screen that opened it
    // when that screen takes it (by its focus proxy), and otherwise nowhere: never on along the
    // tab chain to the buttons of a title bar.
    void withNothingFocusedTheFocusGoesToTheOpener_data() {
        QTest::addColumn<bool>("openerTakesFocus");
        QTest::newRow("the opener's field") << true;
        QTest::newRow("an opener without focus") << false;
    }
    void withNothingFocusedTheFocusGoesToTheOpener() {
        QFETCH(bool, openerTakesFocus);
        // A title bar first in the tab chain, as in the window.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* bar = new WindowHeaderBarWidget;
        column->addWidget(bar);
        auto* screen = new QWidget;
        auto* field = new QLineEdit(screen);
        new QVBoxLayout(screen);
        screen->layout()->addWidget(field);
        // With the proxy, focusing the screen focuses the field. Without it, a plain QWidget takes
        // no focus under its default policy.
        if (openerTakesFocus)
            screen->setFocusProxy(field);
        column->addWidget(screen);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Nothing holds focus when the dialog opens, which is the case under test.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();

        auto task = CustomPopupDialog::show(screen, "Body", "Heading");
        pressEscape();
        awaitTask(std::move(task), std::chrono::seconds(2));
        // Either the field regains focus or there is no focus widget at all; a title bar button
        // must not get it.
        QCOMPARE(QApplication::focusWidget(), openerTakesFocus ? field : nullptr);
    }

    // Screen readers meet the dialog as a modal dialog named by its title and described by its
    // message, and can dismiss it as a click beside it does.
    void theDialogReadsAsADialogNamedByItsTitle() {
        auto task = CustomPopupDialog::show(m_window.get(), "Removing it cannot be undone.",
                                            "Delete?", "Cancel", QString("DELETE"), [] {});
        OverlayLayer* layer = host()->topLayer();
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(layer);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QVERIFY(dialog->state().modal);
        QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Delete?"));
        QCOMPARE(dialog->text(QAccessible::Description),
                 QStringLiteral("Removing it cannot be undone."));
        // Collects the text of each accessibility fault under the layer, so that a failure prints
        // all of them at once.
        const QStringList faults = [&] {
            QStringList texts;
            for (const accessible_checks::Fault& fault : accessible_checks::faultsUnder(layer))
                texts.append(fault.text());
            return texts;
        }();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        QAccessibleInterface* barrier =
            accessible_checks::findObject(layer, QAccessible::Button, QStringLiteral("Dismiss"));
        QVERIFY(barrier);
        barrier->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        awaitTask(std::move(task), std::chrono::seconds(2));
        QCOMPARE(QApplication::focusWidget(), m_pageField);
    }

    // The second click of a double click on a button that closes the dialog, or beside it,
    // reaches nothing beneath; a click of its own right after does.
    void aDoubleClickThatClosesTheDialogReachesNothingBeneath_data() {
        QTest::addColumn<QString>("part");
        QTest::newRow("the action button") << "action";
        QTest::newRow("the close button") << "close";
        QTest::newRow("beside the dialog") << "barrier";
    }
    void aDoubleClickThatClosesTheDialogReachesNothingBeneath() {
        QFETCH(QString, part);
        auto* page = new ClickRecorder(m_window.get());
        page->setGeometry(m_window->rect());
        page->show();
        int actions = 0;
        auto task = CustomPopupDialog::show(m_window.get(), "Remove this agent?", "Remove",
                                            "Cancel", QString("REMOVE"), [&actions] { ++actions; });
        CustomPopupDialog* dialog = topDialog();
        // A null target stands for the barrier, which is then clicked at (10, 10) in the window,
        // outside the dialog box.
        QWidget* target = part == "action"  ? static_cast<QWidget*>(dialog->actionButton())
                          : part == "close" ? dialog->closeButton()
                                            : nullptr;
        const QPoint at = target ? inWindow(target, target->rect().center()) : QPoint(10, 10);
        QWindow* window = m_window->windowHandle();

        // The double click goes to the QWindow, so it travels the normal delivery path through the
        // layer to whatever lies under each click.
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        awaitTask(std::move(task), std::chrono::seconds(2));
        QCOMPARE(actions, part == "action" ? 1 : 0);
        // None of the double click's presses, its double click or its releases reached the page,
        // though the dialog was gone before the second click.
        QCOMPARE(page->events, QStringList());

        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        // A fresh single click at the same spot after closing reaches the page as a press and then
        // a release.
        QCOMPARE(page->events, (QStringList{"press", "release"}));
        // And one that follows at once, elsewhere, as well.
        QTest::mouseClick(window, Qt::LeftButton, {}, at + QPoint(40, 0));
        // A second click 40 pixels to the right adds another press and release, giving four
        // events.
        QCOMPARE(page->events.size(), 4);
    }

    // A click of its own right after the dialog closed, however quickly, is the page's.
    void aClickRightAfterTheDialogClosedReachesThePage() {
        auto* page = new ClickRecorder(m_window.get());
        page->setGeometry(m_window->rect());
        page->show();
        auto task = CustomPopupDialog::show(m_window.get(), "Saved.", "Done");
        TextHoverButton* close = topDialog()->closeButton();
        QWindow* window = m_window->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(close, close->rect().center()));
        awaitTask(std::move(task), std::chrono::seconds(2));
        // Far from the button, well within the time of a double click.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 50;
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(page->events, (QStringList{"press", "release"}));
    }

    void sizeFollowsTheMessageWithinTheWidthLimits() {
        CustomPopupDialog::show(m_window.get(), "Short.", "Title");
        CustomPopupDialog* shortDialog = topDialog();
        const QRect shortBox = shortDialog->layer()->contentBox();
        // Even a short message gets the maximum width, and the dialog box is centred on the host.
        QCOMPARE(shortBox.width(), CustomPopupDialog::kMaximumWidth);
        QCOMPARE(shortBox.center(), host()->rect().center());

        QString longText;
        for (int i = 0; i < 40; ++i)
            longText += QStringLiteral("A long explanation of what went wrong. ");
        CustomPopupDialog::show(m_window.get(), longText, "Title");
        const QRect longBox = topDialog()->layer()->contentBox();
        QCOMPARE(longBox.width(), CustomPopupDialog::kMaximumWidth);
        // Forty repeats of a sentence wrap into many lines: the width stays at its maximum while
        // the height grows by more than 100.
        QVERIFY(longBox.height() > shortBox.height() + 100);

        // A narrow window narrows the dialog, keeping 24 to each edge but never below 320.
        m_window->resize(400, 600);
        // For a 400-wide window, 400 − 2 × 24 gives 352. QTRY waits for the resize to be laid out.
        QTRY_COMPARE(shortDialog->layer()->contentBox().width(), 400 - 2 * 24);
        m_window->resize(300, 600);
        // For a 300-wide window, 300 − 48 gives 252, below the minimum, so the width holds at
        // kMinimumWidth.
        QTRY_COMPARE(shortDialog->layer()->contentBox().width(), CustomPopupDialog::kMinimumWidth);
    }

    // Titles and messages name what the service named: an id or an address longer than a line
    // wraps inside the dialog, as words do, and nothing is cut; screen readers read it whole.
    void longNamesWrapInsideTheDialog_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("an id in the title")
            << "Removing Account c4d5e6f7-8a9b-4c0d-9e1f-2a3b4c5d6e7f0a1b2c3d4e5f"
            << "Are you sure you wish to remove this tenant?";
        QTest::newRow("an address in the message")
            << "Client Invited"
            << "Client invitation sent successfully to "
               "first.middle.lastname-of-the-accounts-team@subsidiary.harbourjoinery.example.";
        QTest::newRow("many words in the title")
            << "Removing Harbour Joinery and Sons Trading as Harbour Joinery Group of Companies"
            << "Removed.";
    }
    void longNamesWrapInsideTheDialog() {
        QFETCH(QString, title);
        QFETCH(QString, message);
        CustomPopupDialog::show(m_window.get(), message, title);
        CustomPopupDialog* dialog = topDialog();
        QTRY_VERIFY(dialog->isVisible());
        // Once laid out, nothing of it is cut.
        QStringList cut;
        // Retried until cutTexts reports no clipped text in the window; on failure the clipped
        // strings are printed.
        QTRY_VERIFY2((cut = screen_checks::cutTexts(m_window.get())).isEmpty(),
                     qPrintable(cut.join(u'\n')));
        QVERIFY(dialog->layer()->contentBox().width() <= CustomPopupDialog::kMaximumWidth);
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Only the labels showing the title or the message are checked.
            if (label->text() != title && label->text() != message)
                continue;
            // Within the dialog's own box, its lines wrapped.
            const QRect box(label->mapTo(dialog, QPoint()), label->size());
            QVERIFY(dialog->contentsRect().contains(box));
            // A height of at least heightForWidth at the label's width means every wrapped line
            // fits.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(read->text(QAccessible::Name), label->text());
        }
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(read->text(QAccessible::Name), title);
    }

    // The standard dialogs' titles wrap too, and the dialog grows to hold them: its body and
    // its actions come after the whole title.
    void longAlertTitlesWrapInsideTheAlert_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("an id") << "Loading tenancy 3f9c1a2e-77b4-4d1e-9a0c-5e6f7a8b9c0d failed";
        QTest::newRow("many words")
            << "Harbour Joinery and Sons Trading as Harbour Joinery Group could not be loaded";
    }
    void longAlertTitlesWrapInsideTheAlert() {
        QFETCH(QString, title);
        // The alert dialog is built by hand to check the standard dialogs' layout, unlike
        // CustomPopupDialog::show.
        auto* alert = new AlertDialog(title, 300);
        auto* column = new QVBoxLayout(alert->body());
        auto* body = new QLabel(QStringLiteral("Please try again."), alert->body());
        column->addWidget(body);
        auto* again = new RoundButtonWidget(QStringLiteral("Try Again"), [] {});
        alert->actions()->addWidget(again);
        // It opens at the size it keeps: the first size asked for holds the wrapped title.
        const int asked = alert->sizeHint().height();
        QVERIFY(alert->openOver(m_window.get()));
        QTRY_VERIFY(alert->isVisible() && again->isVisible());
        QStringList cut;
        QTRY_VERIFY2((cut = screen_checks::cutTexts(m_window.get())).isEmpty(),
                     qPrintable(cut.join(u'\n')));
        QLabel* heading = nullptr;
        for (QLabel* label : alert->findChildren<QLabel*>()) {
            if (label->text() == title)
                heading = label;
        }
        QVERIFY(heading);
        const QRect titleBox(heading->mapTo(alert, QPoint()), heading->size());
        QVERIFY(alert->contentsRect().contains(titleBox));
        QVERIFY(heading->height() > heading->fontMetrics().height()); // more than one line
        // The body and the action button both start at or below the title's bottom edge, so
        // nothing overlaps the wrapped title.
        QVERIFY(body->mapTo(alert, QPoint()).y() >= titleBox.bottom());
        QVERIFY(again->mapTo(alert, QPoint()).y() >= titleBox.bottom());
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(heading);
        QCOMPARE(read->text(QAccessible::Name), title);
        // The final height equals the hint taken before opening, so the alert did not grow after
        // it showed.
        QCOMPARE(alert->height(), asked);
        alert->closeDialog();
    }

    void textsAreShownAsTheyAre() {
        CustomPopupDialog::show(m_window.get(), "<b>404</b> &amp; more", "<i>Failed</i>");
        CustomPopupDialog* dialog = topDialog();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Every label with text is plain text, so markup in a title or message is shown as
            // written.
            if (!label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(dialog->message(), QStringLiteral("<b>404</b> &amp; more"));
        QCOMPARE(dialog->title(), QStringLiteral("<i>Failed</i>"));
    }

    void theGlowPausesWhileTheWindowIsHidden() {
        CustomPopupDialog::show(m_window.get(), "Body", "Heading");
        CustomPopupDialog* dialog = topDialog();
        QVERIFY(dialog->animating());
        m_window->hide();
        // Hiding the window stops the glow, and showing it again restarts it.
        QVERIFY(!dialog->animating());
        m_window->show();
        QVERIFY(dialog->animating());
    }

    // Each step of the glow draws only the frame's border and shadows again: what it leaves as
    // it was must be what a fresh drawing shows, through a whole cycle.
    void eachGlowStepRedrawsAllItChanges() {
        CustomPopupDialog::show(m_window.get(), "Body", "Heading");
        CustomPopupDialog* dialog = topDialog();
        auto* glow = dialog->cycle();
        QVERIFY(glow);
        // Pausing stops the clock, so each step below is set by hand and checked at a fixed frame.
        glow->pause();
        QCOMPARE(stalePixels(*m_window, *dialog), 0);
        // Samples the cycle in sixteenths of its duration with integer steps: a 2000 ms cycle
        // gives 0, 125, … 2000, which is 17 frames.
        for (int ms = 0; ms <= glow->duration(); ms += glow->duration() / 16) {
            glow->setCurrentTime(ms);
            QCOMPARE(stalePixels(*m_window, *dialog), 0);
        }
    }
};

QTEST_MAIN(TestPopupDialog)
#include "test_popup_dialog.moc"
