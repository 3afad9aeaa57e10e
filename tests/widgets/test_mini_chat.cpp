/*
 * Drives the mini chat page, its title bar, and the floating logo window against a chat fixture
 * whose server replays scripted event streams. showPage puts the page in a frameless window over a
 * chat provider made by the fixture, and enterState brings that provider to idle, waiting or
 * streaming before a test presses send or Enter. The tests check how the send button and Enter
 * send, stop and refuse blanks, how a question stays in the field until it is sent, that the
 * conversation is shared with the chat page's tab, and how the window changes size and flags
 * through the tray service.
 */
#include "components/custom_popup_dialog.h"
#include "components/text_hover_button.h"
#include "core/gate.h"
#include "features/chat/chat_message_view.h"
#include "features/chat/page/ask_wembra_ai_tab.h"
#include "features/chat/page/shimmer_label.h"
#include "features/chat/page/streaming_bubble_sync.h"
#include "features/mini_chat/logo_button_page.h"
#include "features/mini_chat/mini_chat_body.h"
#include "features/mini_chat/mini_chat_bubble.h"
#include "features/mini_chat/mini_chat_title_bar.h"
#include "features/mini_chat/tray_mini_chat_page.h"
#include "markdown/markdown_view.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/chat_fixture.h"
#include "support/screenshot.h"
#include "support/task_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace chat_events;

namespace {

// A chart event as the server streams it: a bar tile of two points. The tests expect it to count
// as one chart on the answer.
const QByteArray kChartEvent =
    R"({"event":"dash","tool_name":"xero_sales","tile":{"graph_type":"bar","title":"Sales","data":[{"x":"Jan","y":3},{"x":"Feb","y":5}],"metadata":{"data_points":2,"datasource":"Xero"}}})";

// A markdown answer with bold text and a table.
const char* kAnswer = "**Revenue** rose 12% in March.\n\n| Month | Sales |\n|---|---|\n| Feb | "
                      "4,100 |\n| Mar | 4,600 |\n";

} // namespace

// The mini chat on the conversation of the chat page, and the floating logo button.
class TestMiniChat : public QObject {
    Q_OBJECT

    std::optional<ChatFixture> m_f;
    // The provider is made from the fixture and holds the conversation. The page and the chat
    // page's tab both read its messages.
    std::unique_ptr<ChatProvider> m_chat;
    std::unique_ptr<QWidget> m_window;
    // The page is owned by m_window through its layout, so this pointer is valid only while that
    // window lives.
    TrayMiniChatPage* m_page = nullptr;

    MiniChatBody* body() { return m_page->body(); }
    // Scans every widget in the application for a visible CustomPopupDialog and returns the first
    // one found, or null if none is showing.
    static CustomPopupDialog* openPopup() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* popup = qobject_cast<CustomPopupDialog*>(widget); popup && popup->isVisible())
                return popup;
        return nullptr;
    }
    // Setting the text directly skips key events. The tests that need typing timed around a
    // blocked send use keyClicks instead.
    void type(const QString& text) { body()->field()->setPlainText(text); }
    void pressEnter() { QTest::keyClick(body()->field(), Qt::Key_Return); }
    // Counts the messages that are not from the assistant, which are the questions the user sent.
    int questions() const {
        int asked = 0;
        for (const ChatMessage& message : m_chat->messages())
            asked += message.isAssistant() ? 0 : 1;
        return asked;
    }
    // A frameless window of the mini chat's size holding the page, as the program shows it.
    void showPage() {
        m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_page = new TrayMiniChatPage(*m_chat);
        layout->addWidget(m_page);
        m_window->resize(420, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // "waiting" and "streaming" both send "First" over a scripted connection that pauses for the
    // client's next frame before finishing. This leaves the provider mid-answer until a stop is
    // sent.
    void enterState(const QString& state) {
        if (state == QLatin1String("idle"))
            return;
        ChatScript script;
        // Only the streaming state gets a stream start, a tool status and some text. The waiting
        // state has none of these, so its answer has not begun.
        if (state == QLatin1String("streaming"))
            script.event(streamStart())
                .event(tool("Reading your Xero invoices"))
                .event(delta("Hel"));
        m_f->chat.enqueue(script.awaitClientFrame().event(done("m1")));
        // Sending must complete with nullopt. The rest of the script then runs on the open
        // connection.
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("First"))), std::nullopt);
        if (state == QLatin1String("streaming"))
            QTRY_VERIFY(m_chat->isStreaming());
        else
            QTRY_VERIFY(m_f->chat.connections().size() == 1);
    }

private slots:
    void init() {
        m_f.emplace();
        m_chat = m_f->makeProvider();
        showPage();
    }
    void cleanup() {
        // The tray singleton outlives the test, so the window it points to is cleared before that
        // window is destroyed.
        SystemTrayService::instance().setWindow(nullptr);
        m_window.reset();
        m_chat.reset();
        m_f.reset();
    }

    void startsEmpty() {
        QVERIFY(body()->emptyState()->isVisible());
        QVERIFY(!body()->list()->isVisible());
        QCOMPARE(body()->sendIcon(), MiniChatBody::SendIcon::send);
        QCOMPARE(body()->field()->placeholderText(), QStringLiteral("Ask Wembra something..."));
        // The title bar has a fixed height of 44 px.
        QCOMPARE(m_page->titleBar()->height(), 44);
        QCOMPARE(m_page->titleBar()->floatButton()->toolTip(), QStringLiteral("Float as button"));
        screenshot(m_window.get(), QStringLiteral("mini_chat_empty"));
    }

    // The send button and the Enter key run the same steps: stop a streaming answer or a
    // question still waiting for its answer, send the trimmed text, and do nothing for blanks.
    void sendAndStop_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("questions"); // on the list afterwards
        QTest::addColumn<QString>("fieldAfter");
        // The icon expected before the press, given as an int so that QFETCH can carry it.
        QTest::addColumn<int>("icon"); // before the press
        const int send = int(MiniChatBody::SendIcon::send);
        const int hourglass = int(MiniChatBody::SendIcon::hourglass);
        const int stop = int(MiniChatBody::SendIcon::stop);
        // Idle rows send the trimmed "Sales?" and empty the field. Rows of blanks send nothing and
        // leave the spaces in the field.
        QTest::newRow("idle, button") << "idle"
                                      << "  Sales?  " << false << 1 << "" << send;
        QTest::newRow("idle, Enter") << "idle"
                                     << "  Sales?  " << true << 1 << "" << send;
        QTest::newRow("idle, blanks, button") << "idle"
                                              << "   " << false << 0 << "   " << send;
        QTest::newRow("idle, blanks, Enter") << "idle"
                                             << "   " << true << 0 << "   " << send;
        // A press while an answer is waiting or streaming stops it and does not send the new text.
        // The question count stays at the single "First", and "More" stays in the field.
        QTest::newRow("waiting, button") << "waiting"
                                         << "More" << false << 1 << "More" << hourglass;
        QTest::newRow("waiting, Enter") << "waiting"
                                        << "More" << true << 1 << "More" << hourglass;
        QTest::newRow("streaming, button") << "streaming"
                                           << "More" << false << 1 << "More" << stop;
        QTest::newRow("streaming, Enter") << "streaming"
                                          << "More" << true << 1 << "More" << stop;
    }
    void sendAndStop() {
        QFETCH(QString, state);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(int, questions);
        QFETCH(QString, fieldAfter);
        QFETCH(int, icon);
        enterState(state);
        // This script answers the idle send. In the other states it is queued but never used,
        // because the press stops instead of sending.
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Ok")).event(done("a")));
        QCOMPARE(int(body()->sendIcon()), icon);
        // Unlike the chat page, nothing covers the list while the answer has not begun.
        QCOMPARE(body()->list()->isVisible(), state != QLatin1String("idle"));
        QCOMPARE(body()->streamingBubble()->isVisible(), state == QLatin1String("streaming"));

        type(typed);
        if (byEnter)
            pressEnter();
        else
            body()->sendButton()->click();
        // 50 ms lets the send or stop start before its results are checked.
        QTest::qWait(50);

        QCOMPARE(this->questions(), questions);
        QCOMPARE(body()->field()->toPlainText(), fieldAfter);
        if (state == QLatin1String("idle") && questions == 1) {
            QCOMPARE(m_chat->messages().constFirst().text, QStringLiteral("Sales?"));
            QTRY_VERIFY(!m_chat->isLoading());
        }
        if (state != QLatin1String("idle")) { // stopped, and the user's stop went out
            QTRY_VERIFY(!m_chat->isLoading());
            QCOMPARE(body()->sendIcon(), MiniChatBody::SendIcon::send);
            // At least two client frames: the question, then the stop the script awaited.
            QTRY_VERIFY(m_f->chat.connections().constFirst()->clientFrames().size() >= 2);
        }
        // The list shows one bubble per message in the provider.
        QCOMPARE(int(body()->bubbles().size()), int(m_chat->messages().size()));
    }

    // As on the chat page, the field keeps the question until it is on the conversation (and
    // what is typed meanwhile), and a token that cannot be had shows the send failure popup.
    void aQuestionIsKeptUntilItIsSent_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<bool>("sent");
        QTest::newRow("sent, button") << "ready" << false << "" << true;
        QTest::newRow("sent, Enter") << "ready" << true << "" << true;
        QTest::newRow("the read fails, button") << "failing" << false << "" << false;
        QTest::newRow("the read fails, Enter") << "failing" << true << "" << false;
        QTest::newRow("no token, Enter") << "empty" << true << "" << false;
        QTest::newRow("typed on meanwhile") << "ready" << true << " And costs?" << true;
    }
    void aQuestionIsKeptUntilItIsSent() {
        QFETCH(QString, store);
        QFETCH(bool, byEnter);
        QFETCH(QString, typedMeanwhile);
        QFETCH(bool, sent);
        // "failing" makes reading the token fail, and "empty" clears the store so no token is
        // found. Either way the send never reaches the server.
        if (store == QLatin1String("failing"))
            m_f->store.failingReads = {QStringLiteral("jwt_token")};
        else if (store == QLatin1String("empty"))
            m_f->store.entries.clear();
        Gate tokenRead;
        tokenRead.close();
        // Every store read waits on the gate first, which keeps the send blocked while the test
        // checks the field and types more.
        m_f->store.beforeRead = [&tokenRead]() -> QCoro::Task<> {
            co_await tokenRead.passed();
        };
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Ok")).event(done("a")));

        const QString question = QStringLiteral("Sales?");
        // keyClicks types real key events, so text typed later is added to the question.
        QTest::keyClicks(body()->field(), question);
        if (byEnter)
            pressEnter();
        else
            QTest::mouseClick(body()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(m_f->store.log.filter("read jwt_token").size(), 2); // the restart's, this
        QCOMPARE(body()->field()->toPlainText(), question);
        QTest::keyClicks(body()->field(), typedMeanwhile);
        // Opening the gate lets the blocked read finish, and the send then goes through or fails.
        tokenRead.open();

        // The field empties only when the question was sent and nothing was typed in the meantime.
        // For example, in "typed on meanwhile" the field still holds "Sales? And costs?" after the
        // send.
        const QString left =
            typedMeanwhile.isEmpty() && sent ? QString() : question + typedMeanwhile;
        if (sent) {
            QTRY_COMPARE(m_chat->messages().size(), 2);
            QCOMPARE(m_chat->messages().constFirst().text, question);
            QCOMPARE(body()->field()->toPlainText(), left);
            QVERIFY(!openPopup());
        } else {
            QTRY_VERIFY(openPopup());
            QCOMPARE(openPopup()->title(), StreamingBubbleSync::kSendFailedTitle);
            QCOMPARE(openPopup()->message(), StreamingBubbleSync::kSendFailedMessage);
            QCOMPARE(body()->field()->toPlainText(), left);
            // A failed send adds no message, so the question stays only in the field.
            QVERIFY(m_chat->messages().isEmpty());
            QTest::mouseClick(openPopup()->closeButton(), Qt::LeftButton);
            QTRY_VERIFY(!openPopup());
        }
        // The hook captures the local gate by reference, so it is removed before the gate goes out
        // of scope.
        m_f->store.beforeRead = nullptr;
    }

    // One conversation: what is asked in the mini chat is on the chat page, answer included.
    // The answer's charts stay on the chat page.
    void aQuestionAskedHereIsOnTheChatPage() {
        // The status line while a tool runs, then the stop.
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart())
                              .event(tool("Reading your Xero invoices"))
                              .awaitClientFrame());
        type(QStringLiteral("Who owes us?"));
        pressEnter();
        // The tool's status text appears on the streaming bubble's status label, which animates
        // while the tool runs.
        QTRY_COMPARE(body()->streamingBubble()->statusLabel()->text(),
                     QStringLiteral("Reading your Xero invoices"));
        QVERIFY(body()->streamingBubble()->isVisible());
        QVERIFY(body()->streamingBubble()->statusLabel()->isAnimating());
        // While loading, the send button acts as stop.
        body()->sendButton()->click(); // the stop
        QTRY_VERIFY(!m_chat->isLoading());

        // The text as it streams in, then the stop.
        m_f->chat.enqueue(
            ChatScript().event(streamStart()).event(delta("**Revenue** rose")).awaitClientFrame());
        type(QStringLiteral("How did March go?"));
        pressEnter();
        // The bold markup is rendered, so the plain text of the view reads "Revenue rose".
        QTRY_VERIFY(body()->streamingBubble()->markdownView()->document()->toPlainText().contains(
            QStringLiteral("Revenue rose")));
        QCOMPARE(body()->sendIcon(), MiniChatBody::SendIcon::stop);
        screenshot(m_window.get(), QStringLiteral("mini_chat_streaming"));
        body()->sendButton()->click();
        QTRY_VERIFY(!m_chat->isLoading());

        // The chart frame comes before the answer text, and the stream then completes.
        m_f->chat.enqueue(ChatScript()
                              .event(streamStart())
                              .frame(kChartEvent)
                              .event(delta(kAnswer))
                              .event(done("a2")));
        type(QStringLiteral("And the table?"));
        body()->sendButton()->click();
        QTRY_VERIFY(!m_chat->isLoading());
        // Five bubbles. The second question is at index one, so the first stop left no answer on
        // the list.
        QTRY_COMPARE(body()->bubbles().size(), 5);
        QVERIFY(!body()->streamingBubble()->isVisible());
        // After the answer finishes, the list ends scrolled to the bottom.
        QTRY_COMPARE(body()->list()->verticalScrollBar()->value(),
                     body()->list()->verticalScrollBar()->maximum());
        screenshot(m_window.get(), QStringLiteral("mini_chat_finished"));

        // The question's bubble at the right, the answer's at the left with the border.
        MiniChatBubble* question = body()->bubbles().at(3);
        // The final answer, at index four, follows the third question at index three.
        MiniChatBubble* answer = body()->bubbles().at(4);
        QVERIFY(!question->bubble()->bordered());
        QVERIFY(answer->bubble()->bordered());
        QTRY_VERIFY(question->bubble()->geometry().left() > answer->bubble()->geometry().left());
        // The question's bubble ends 13 px in from the right edge of its row.
        QTRY_COMPARE(question->bubble()->geometry().right(), question->width() - 13);
        QCOMPARE(answer->senderLabel()->text(), m_chat->messages().at(4).senderName);
        QCOMPARE(m_chat->messages().at(4).chartCount(), 1);
        // The answer's chart is counted on the message, but the mini chat bubble shows no button
        // for it.
        QVERIFY(answer->findChildren<QAbstractButton*>().isEmpty());

        // A chat page tab built over the same provider shows the same five messages. The last one
        // has a charts button there.
        AskWembraAITab tab(*m_chat, m_f->auth);
        const QList<QWidget*> views = tab.messageViews();
        QCOMPARE(views.size(), 5);
        auto* asked = qobject_cast<ChatMessageView*>(views.at(1));
        QCOMPARE(asked->message().text, QStringLiteral("How did March go?"));
        QVERIFY(qobject_cast<ChatMessageView*>(views.at(4))->chartsButton());
    }

    // The title bar's buttons switch the window: float as the logo, the full window, hide.
    void titleBarSwitchesTheWindow() {
        // The window is registered with the tray service, which the title bar's buttons act on.
        SystemTrayService::instance().setWindow(m_window.get());
        m_page->titleBar()->floatButton()->click();
        // Floating fixes the window at 80 by 80, its maximum included, and keeps it on top.
        QCOMPARE(m_window->size(), QSize(80, 80));
        QCOMPARE(m_window->maximumSize(), QSize(80, 80));
        QVERIFY(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        m_page->titleBar()->expandButton()->click();
        // Expanding gives the full 1000 by 800 window as its minimum, without stay-on-top.
        QCOMPARE(m_window->size(), QSize(1000, 800));
        QCOMPARE(m_window->minimumSize(), QSize(1000, 800));
        QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        m_page->titleBar()->closeButton()->click();
        // No tray here: the window is minimised rather than lost.
        QTRY_VERIFY(m_window->windowState() & Qt::WindowMinimized);
    }

    // Dragging the logo moves the window and leaves it a logo; a tap opens the mini chat.
    void theLogoDragsOrExpands() {
        // A fresh frameless window holding only the logo page. The tray service turns it into the
        // logo.
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* logo = new LogoButtonPage;
        layout->addWidget(logo);
        SystemTrayService::instance().setWindow(window.get());
        SystemTrayService::instance().showLogoButton();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->move(300, 200);
        QCOMPARE(window->size(), QSize(80, 80));
        screenshot(window.get(), QStringLiteral("logo_button"));
        // The close mark is 18 px square, 4 px from the top and from the right of the 80 px logo
        // (58 + 18 = 76).
        QCOMPARE(logo->closeMark()->geometry(), QRect(58, 4, 18, 18));

        const QPoint start(30, 40);
        QTest::mousePress(logo, Qt::LeftButton, {}, start);
        // The moves run from the press point to 40 by 25 px away, which the logo takes as a drag
        // rather than a tap.
        QTest::mouseMove(logo, start + QPoint(15, 10));
        QTest::mouseMove(logo, start + QPoint(40, 25));
        QTest::mouseRelease(logo, Qt::LeftButton, {}, start + QPoint(40, 25));
        QCOMPARE(window->size(), QSize(80, 80));
        // The drag moved the window and it is still the 80 px logo.
        QVERIFY(window->pos() != QPoint(300, 200));

        // A press and release at one point is a tap, which opens the mini chat at 420 by 760 on
        // top.
        QTest::mouseClick(logo, Qt::LeftButton, {}, start);
        QCOMPARE(window->size(), QSize(420, 760));
        QCOMPARE(window->minimumSize(), QSize(420, 760));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // 420 by 760 is set as a minimum only, so the window can still be made larger.
        window->resize(460, 800); // resizable again
        QCOMPARE(window->size(), QSize(460, 800));
    }

    void theLogosCloseMarkHides() {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* logo = new LogoButtonPage;
        layout->addWidget(logo);
        SystemTrayService::instance().setWindow(window.get());
        SystemTrayService::instance().showLogoButton();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A click on the close mark minimises the window without expanding it.
        QTest::mouseClick(logo->closeMark(), Qt::LeftButton);
        QCOMPARE(window->size(), QSize(80, 80)); // no expansion
        QTRY_VERIFY(window->windowState() & Qt::WindowMinimized);
    }
};

// Runs each private slot as a test under a QApplication, calling init and cleanup around each one.
QTEST_MAIN(TestMiniChat)
#include "test_mini_chat.moc"
