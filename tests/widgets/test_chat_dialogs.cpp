/*
 * Drives the dialogs a chat message opens inside a 1000 by 800 window, against a fake service that
 * records every request. For each test, init builds a fresh service, API settings, sign-in helper
 * and window, and the test then shows one ChatMessageView or ChartWidget in the window's layout
 * and clicks its buttons. What opened is read back from the overlay host's stack of layers,
 * through top for the topmost dialog and popups for every popup. Pinning posts are answered by
 * serveAdds and read back through postedEvents. cleanup tears down in reverse order and lets the
 * event loop run after the window goes, before the service is deleted.
 */
#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "components/text_hover_button.h"
#include "features/chat/charts/chart_fullscreen_dialog.h"
#include "features/chat/charts/chart_widget.h"
#include "features/chat/charts_dialog.h"
#include "features/chat/chat_message_view.h"
#include "features/chat/feedback_dialog.h"
#include "support/accessible_checks.h"
#include "support/fake_service.h"
#include "support/screenshot.h"
#include "support/signed_in_auth.h"
#include "support/task_helpers.h"
#include "theme/dark_theme.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFeedbackPath = QStringLiteral("/api/v1/app/ask-wembra/conversation/feedback/");
const QString kAddPath = QStringLiteral("/api/v1/dashboards/add-graph-to-dashboard/");
// serveAdds fills %1 with the running count of posts, so the popups read "Pinned 1", "Pinned 2"
// and so on, and their order shows which post each popup answers.
const QString kReply = R"({"server_message":"Pinned %1"})";

// Three charts in one event, then one event of one chart.
const QString kThreeCharts =
    R"({"event":"dash","text":"","tiles":[{"title":"Revenue"},{"title":"Costs"},{"title":"Cash"}]})";
const QString kOneChart = R"({"event":"dash","text":"","tiles":[{"title":"Debtors"}]})";

// Every tile gets the same axis labels, source and four monthly points; only the title and graph
// type vary, so the tests tell tiles apart by title alone.
DashboardChartTile chart(const QString& title, DashboardGraphType type = DashboardGraphType::bar) {
    DashboardChartTile t;
    t.graphType = type;
    t.title = title;
    t.xLabel = QStringLiteral("Month");
    t.yLabel = QStringLiteral("Amount");
    t.metadata.datasource = QStringLiteral("QuickBooks");
    t.points = {{"January", 12400}, {"February", 13050}, {"March", 14900}, {"April", 9800}};
    return t;
}

// charts is set to an empty list before appending, so an empty titles list still gives a present
// but empty list; chartEvents is assigned only when events are given and otherwise keeps its
// default.
ChatMessage answerWithCharts(const QStringList& titles, const QStringList& events) {
    ChatMessage message;
    message.messageId = QStringLiteral("m7");
    message.role = QStringLiteral("assistant");
    message.senderName = QStringLiteral("Wembra");
    message.text = QStringLiteral("Here are the figures.");
    message.charts = QList<DashboardChartTile>();
    for (const QString& title : titles)
        message.charts->append(chart(title));
    if (!events.isEmpty())
        message.chartEvents = events;
    return message;
}

} // namespace

// The dialogs of a message: copy notice, feedback, the charts dialogs with pinning, and the
// full-window chart.
class TestChatDialogs : public QObject {
    Q_OBJECT

    FakeService* m_service = nullptr;
    // Held in an optional so that init can emplace it from each new service's settings and cleanup
    // can reset it before that service is deleted.
    std::optional<ScopedApiSettings> m_settings;
    std::unique_ptr<SignedInAuth> m_signIn;
    std::unique_ptr<QWidget> m_window;

    // Every dialog and popup in these tests is stacked as a layer on this host of the test window.
    OverlayHost* host() const { return OverlayHost::of(m_window.get()); }

    // Gives null both when no layer is open and when the topmost layer holds something other than
    // a T.
    template <typename T> T* top() const {
        OverlayLayer* layer = host()->topLayer();
        return layer ? qobject_cast<T*>(layer->content()) : nullptr;
    }

    // Lists popups in the host's layer order and skips layers of other types, such as a charts
    // dialog lying beneath the popups.
    QList<std::pair<QString, QString>> popups() const {
        QList<std::pair<QString, QString>> out;
        for (OverlayLayer* layer : host()->layers()) {
            if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content()))
                out.append({popup->title(), popup->message()});
        }
        return out;
    }

    // The view is parented to the window and placed in its layout. The run stops with qFatal if
    // the window is never exposed, because later clicks, grabs and screenshots need a shown
    // window.
    ChatMessageView* showMessage(const ChatMessage& message) {
        auto* view = new ChatMessageView(message, *m_signIn->auth, m_window.get());
        m_window->layout()->addWidget(view);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the window did not show");
        return view;
    }

    void serveAdds() {
        // The counter lives in a shared_ptr because the handler captures it by value and must keep
        // counting after this function returns; the first post answers "Pinned 1" and the second
        // "Pinned 2", each with status 201.
        auto count = std::make_shared<int>(0);
        m_service->on("POST", kAddPath, [count](const RecordedRequest&) {
            return ScriptedResponse::json(201, kReply.arg(++*count).toUtf8());
        });
    }

    // Each post carries one event in its graph_data field, so this list gives the events pinned,
    // in the order they were posted.
    QStringList postedEvents() const {
        QStringList out;
        for (const RecordedRequest& request : m_service->requestsTo(kAddPath))
            out.append(request.formFields().value("graph_data"));
        return out;
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_service = new FakeService;
        m_settings.emplace(m_service->apiSettings());
        m_signIn = std::make_unique<SignedInAuth>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->setAutoFillBackground(true);
        // The layout is owned by the window; showMessage and the chart tests add their widgets
        // through m_window->layout().
        new QVBoxLayout(m_window.get());
    }
    void cleanup() {
        m_window.reset();
        settle(20); // popups still open count as closed: their waiters finish on the event loop
        // The sign-in helper and the settings go before the service they were built from.
        m_signIn.reset();
        m_settings.reset();
        delete m_service;
    }

    void copyConfirms() {
        ChatMessageView* view = showMessage(answerWithCharts({}, {}));
        view->copyButton()->click();
        QCOMPARE(popups(),
                 (QList<std::pair<QString, QString>>{{"Copied", "Message copied to clipboard."}}));
    }

    // Each row pairs the text typed into the field with the reason expected in the post; "  Too
    // slow\n" must arrive trimmed as "Too slow".
    void downVote_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty field") << ""
                                     << "";
        QTest::newRow("trimmed") << "  Too slow\n"
                                 << "Too slow";
    }
    void downVote() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        m_signIn->signIn(*m_service);
        m_service->on("POST", kFeedbackPath, ScriptedResponse::json(201, "{}"));
        ChatMessageView* view = showMessage(answerWithCharts({}, {}));
        view->thumbDownButton()->click();
        // QTRY waits on the event loop because the dialog need not be stacked within the click
        // itself.
        QTRY_VERIFY(top<FeedbackDialog>());
        FeedbackDialog* dialog = top<FeedbackDialog>();
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("Type your feedback here..."));
        // A click beside the dialog does not close it.
        QTest::mouseClick(host()->topLayer(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(top<FeedbackDialog>(), dialog);
        view->thumbDownButton()->click(); // under the barrier: no second dialog
        QCOMPARE(host()->layers().size(), 1);
        screenshot(m_window.get(), QStringLiteral("feedback_dialog"));

        dialog->field()->setPlainText(typed);
        dialog->sendButton()->click();
        // The post runs asynchronously, so the status is polled until the reply has been handled.
        QTRY_COMPARE(view->feedbackStatus(), ChatMessageView::FeedbackStatus::negative);
        const QList<RecordedRequest> sent = m_service->requestsTo(kFeedbackPath);
        QCOMPARE(sent.size(), 1);
        // The thumb is sent as the string "False" and not as a number.
        QCOMPARE(sent[0].formFields().value("thumb"), QStringLiteral("False"));
        QCOMPARE(sent[0].formFields().value("message_id"), QStringLiteral("m7"));
        // The reason field must be present even in the empty row.
        QVERIFY(sent[0].formFields().contains("reason"));
        QCOMPARE(sent[0].formFields().value("reason"), reason);

        // Once the vote is recorded, neither thumb opens a dialog or sends a second request.
        view->thumbDownButton()->click();
        view->thumbUpButton()->click();
        settle(100);
        QVERIFY(host()->layers().isEmpty());
        QCOMPARE(m_service->requestsTo(kFeedbackPath).size(), 1);
    }

    void cancelledDownVoteSendsNothing() {
        m_signIn->signIn(*m_service);
        ChatMessageView* view = showMessage(answerWithCharts({}, {}));
        view->thumbDownButton()->click();
        QTRY_VERIFY(top<FeedbackDialog>());
        top<FeedbackDialog>()->field()->setPlainText("never mind");
        // Cancel drops the typed text without posting it.
        top<FeedbackDialog>()->cancelButton()->click();
        settle(100);
        QVERIFY(m_service->requests().size() == 1); // the sign-in's profile only
        QCOMPARE(view->feedbackStatus(), ChatMessageView::FeedbackStatus::none);
        view->thumbDownButton()->click(); // and the thumb still works
        QTRY_VERIFY(top<FeedbackDialog>());
    }

    // One chart with two events: a single click on the add button posts each event in turn, which
    // gives two popups numbered 1 and 2.
    void oneChartPostsEveryEvent() {
        m_signIn->signIn(*m_service);
        serveAdds();
        ChatMessageView* view = showMessage(answerWithCharts({"Debtors"}, {kOneChart, kOneChart}));
        QCOMPARE(view->chartsButton()->text(), QStringLiteral("View graph"));
        view->chartsButton()->click();
        ChartsDialog* dialog = top<ChartsDialog>();
        QVERIFY(dialog);
        // With a single chart there is no graph selector, no remove button and no drag handle.
        QVERIFY(!dialog->graphSelector());
        QVERIFY(!dialog->chartView()->removeButton());
        QVERIFY(!dialog->chartView()->findChild<QWidget*>("dragHandle"));
        // One chart gives an 816 by 516 dialog; several charts give 916 by 536, as the test below
        // checks.
        QCOMPARE(dialog->size(), QSize(816, 516));
        QVERIFY(dialog->chartView()->isVisible());
        screenshot(m_window.get(), QStringLiteral("one_chart_dialog"));
        QVERIFY(dialog->addButton()->isEnabled());
        dialog->addButton()->click();
        // The posts finish asynchronously, so the count of popups is polled until both have
        // appeared.
        QTRY_COMPARE(popups().size(), 2);
        QCOMPARE(popups(), (QList<std::pair<QString, QString>>{{"Graph Added", "Pinned 1"},
                                                               {"Graph Added", "Pinned 2"}}));
        QCOMPARE(postedEvents(), (QStringList{kOneChart, kOneChart}));
        // The charts dialog stays open under the popups.
        QCOMPARE(qobject_cast<ChartsDialog*>(host()->layers().first()->content()), dialog);
    }

    // No sign-in and no events: the add button stays disabled, and closing the dialog empties the
    // host.
    void oneChartWithoutEventsOffersNoPinning() {
        ChatMessageView* view = showMessage(answerWithCharts({"Debtors"}, {}));
        view->chartsButton()->click();
        QVERIFY(!top<ChartsDialog>()->addButton()->isEnabled());
        top<ChartsDialog>()->closeButton()->click();
        QTRY_VERIFY(host()->layers().isEmpty());
    }

    // Three charts from one event: only the first offers pinning, and it posts that event.
    void severalChartsFromOneEvent() {
        m_signIn->signIn(*m_service);
        serveAdds();
        ChatMessageView* view =
            showMessage(answerWithCharts({"Revenue", "Costs", "Cash"}, {kThreeCharts}));
        QCOMPARE(view->chartsButton()->text(), QStringLiteral("View graphs"));
        view->chartsButton()->click();
        ChartsDialog* dialog = top<ChartsDialog>();
        QVERIFY(dialog);
        // With several charts the dialog opens on the first one, which is also the one that offers
        // pinning.
        QCOMPARE(dialog->size(), QSize(916, 536));
        QComboBox* selector = dialog->graphSelector();
        QCOMPARE(selector->count(), 3);
        QCOMPARE(selector->currentText(), QStringLiteral("Revenue"));
        QCOMPARE(dialog->chartView()->tile().title, QStringLiteral("Revenue"));
        QVERIFY(dialog->chartView()->isVisible());
        QVERIFY(dialog->addButton()->isEnabled());
        screenshot(m_window.get(), QStringLiteral("several_charts_dialog"));
        QTest::mouseClick(selector->lineEdit(), Qt::LeftButton); // a click opens the list
        QTRY_VERIFY(selector->view()->isVisible());
        selector->hidePopup();

        // setCurrentIndex does not emit activated, which in Qt fires only on user choice, so the
        // signal is emitted by hand. Charts 1 and 2 come from the same event as chart 0 and so
        // cannot be pinned.
        for (int index : {1, 2}) {
            selector->setCurrentIndex(index);
            emit selector->activated(index);
            QCOMPARE(dialog->selectedIndex(), index);
            QCOMPARE(dialog->chartView()->tile().title, selector->itemText(index));
            QVERIFY(dialog->chartView()->isVisible());
            QVERIFY(!dialog->addButton()->isEnabled());
        }
        screenshot(m_window.get(), QStringLiteral("several_charts_third"));
        dialog->select(-1); // a cleared choice changes nothing
        QCOMPARE(dialog->selectedIndex(), 2);

        // Typing narrows the list to the titles holding the text.
        selector->completer()->setCompletionPrefix(QStringLiteral("as"));
        // Of "Revenue", "Costs" and "Cash", only "Cash" contains "as", so the completer keeps just
        // that title.
        QCOMPARE(selector->completer()->completionCount(), 1);
        QCOMPARE(selector->completer()->currentCompletion(), QStringLiteral("Cash"));

        // Going back to the first chart enables pinning again, and its post sends the three-chart
        // event exactly once.
        dialog->select(0);
        QVERIFY(dialog->addButton()->isEnabled());
        dialog->addButton()->click();
        QTRY_COMPARE(popups().size(), 1);
        QCOMPARE(postedEvents(), QStringList{kThreeCharts});
    }

    // With one event per group of charts, each group's first chart pins its own event.
    void severalChartsFromSeveralEvents() {
        m_signIn->signIn(*m_service);
        serveAdds();
        // Charts 0 to 2 belong to the first event and chart 3 to the second, so selecting index 3
        // posts kOneChart alone.
        ChatMessageView* view = showMessage(
            answerWithCharts({"Revenue", "Costs", "Cash", "Debtors"}, {kThreeCharts, kOneChart}));
        view->chartsButton()->click();
        ChartsDialog* dialog = top<ChartsDialog>();
        dialog->select(3);
        QVERIFY(dialog->addButton()->isEnabled());
        dialog->addButton()->click();
        QTRY_COMPARE(popups().size(), 1);
        QCOMPARE(postedEvents(), QStringList{kOneChart});
    }

    // signIn is never called, so the add button reports the missing sign-in in a popup instead of
    // posting.
    void notSignedIn() {
        ChatMessageView* view = showMessage(answerWithCharts({"Debtors"}, {kOneChart}));
        view->chartsButton()->click();
        top<ChartsDialog>()->addButton()->click();
        QTRY_COMPARE(popups().size(), 1);
        QCOMPARE(popups().first(),
                 std::make_pair(QStringLiteral("Not Authenticated"),
                                QStringLiteral("You are not authenticated. Please log in again.")));
        // Not even a profile request is made, since there was no sign-in.
        QVERIFY(m_service->requests().isEmpty());
    }

    // The message has two events but the service answers 500; one failure popup appears, and after
    // the settle still only one post has been made, so the second event is not sent.
    void aFailedPostIsReported() {
        m_signIn->signIn(*m_service);
        m_service->on("POST", kAddPath, ScriptedResponse::json(500, "{}"));
        ChatMessageView* view = showMessage(answerWithCharts({"Debtors"}, {kOneChart, kOneChart}));
        view->chartsButton()->click();
        top<ChartsDialog>()->addButton()->click();
        QTRY_COMPARE(popups().size(), 1);
        QCOMPARE(popups().first().first, QStringLiteral("Add Graph Failed"));
        settle(100);
        QCOMPARE(m_service->requestsTo(kAddPath).size(), 1);
    }

    // Every dialog of a message reads as a modal dialog named by its title, and each of its
    // controls has a role, a name and its action.
    void eachDialogReadsAsANamedDialog_data() {
        // Each row gives the kind of dialog to open and the accessible name its layer must carry.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        QTest::newRow("feedback") << "feedback"
                                  << "Feedback Message";
        QTest::newRow("one chart") << "one chart"
                                   << "Graph";
        QTest::newRow("several charts") << "several charts"
                                        << "Graphs";
        QTest::newRow("full window chart") << "full window"
                                           << "Revenue";
    }
    void eachDialogReadsAsANamedDialog() {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        m_signIn->signIn(*m_service);
        // The full-window row opens its dialog from a ChartWidget placed directly in the window,
        // not from a message.
        if (dialog == "full window") {
            auto* card = new ChartWidget(chart("Revenue", DashboardGraphType::line), {}, false);
            m_window->layout()->addWidget(card);
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            card->fullscreenButton()->click();
        } else {
            // The feedback and one-chart rows share a single title; every message row is given
            // kThreeCharts as its event.
            const QStringList titles = dialog == "several charts"
                                           ? QStringList{"Revenue", "Costs", "Cash"}
                                           : QStringList{"Debtors"};
            ChatMessageView* view = showMessage(answerWithCharts(titles, {kThreeCharts}));
            if (dialog == "feedback")
                view->thumbDownButton()->click();
            else
                view->chartsButton()->click();
        }
        QTRY_VERIFY(host()->topLayer());
        OverlayLayer* layer = host()->topLayer();
        // The name and role are read from the layer itself, so the dialog is announced by its
        // title.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(layer);
        QCOMPARE(read->role(), QAccessible::Dialog);
        QCOMPARE(read->text(QAccessible::Name), name);
        QStringList faults;
        // Every accessibility fault found among the layer's controls is collected and shown joined
        // in the failure message.
        for (const accessible_checks::Fault& fault : accessible_checks::faultsUnder(layer))
            faults.append(fault.text());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void fullscreenFillsTheWindow() {
        auto* card = new ChartWidget(chart("Revenue", DashboardGraphType::line), {}, false);
        m_window->layout()->addWidget(card);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        card->fullscreenButton()->click();
        auto* dialog = top<ChartFullscreenDialog>();
        QVERIFY(dialog);
        // The dialog is inset by 24 on each side of the window: 1000 - 48 = 952 wide and 800 - 48
        // = 752 high.
        QCOMPARE(dialog->geometry(), QRect(24, 24, 1000 - 48, 800 - 48));
        QCOMPARE(dialog->closeButton()->toolTip(), QStringLiteral("Close"));
        // QRect's topRight x is width - 1, so 952 - 1 - 8 = 943 puts the close button's right edge
        // 8 pixels in from the dialog's right edge, and 8 down from its top.
        QCOMPARE(dialog->closeButton()->geometry().topRight(), QPoint(952 - 1 - 8, 8));
        QVERIFY(dialog->chart()->height() > 500);
        screenshot(m_window.get(), QStringLiteral("fullscreen_chart"));
        dialog->closeButton()->click();
        QTRY_VERIFY(host()->layers().isEmpty());
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn; the moc output is included
// below because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestChatDialogs)
#include "test_chat_dialogs.moc"
