/*
 * Drives the chat page's widgets against a scripted fake chat service and a fake REST service,
 * both held in a fixture. init() builds a fresh fixture, provider and page for each test, and
 * cleanup() destroys them in reverse order, so the page goes before the provider it was built on.
 * Tests act on the input box by typing, pressing Enter, clicking and using accessibility actions.
 * They then compare the provider's messages, the box's icon and text, and which layers are
 * visible. Most tests use an injected file chooser that counts its calls and hands back m_chosen
 * without showing a dialog. A few rebuild the page with its default chooser, which opens the real
 * file dialog.
 */
#include "components/animated_logo_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/text_hover_button.h"
#include "core/gate.h"
#include "core/http_transport.h"
#include "features/chat/dashboard/dashboard_page.h"
#include "features/chat/page/chat_page.h"
#include "features/chat/page/mini_button_widget.h"
#include "features/chat/page/streaming_bubble.h"
#include "features/chat/page/streaming_bubble_sync.h"
#include "features/chat/page/styled_text_input.h"
#include "support/chat_fixture.h"
#include "support/file_dialog_user.h"
#include "support/screenshot.h"
#include "support/stale_pixels.h"
#include "support/task_helpers.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace chat_events;

namespace {
// A "dash" event with one bar chart of three points.
Json barChartEvent() {
    // Each point becomes an object with keys x and y, so the three pairs give three entries, which
    // matches data_points 3 below.
    Json data = Json::array();
    for (const auto& [x, y] : {std::pair{"Jan", 3}, std::pair{"Feb", 5}, std::pair{"Mar", 4}})
        data.push_back({{"x", x}, {"y", y}});
    return {{"event", "dash"},
            {"tile",
             {{"graph_type", "bar"},
              {"title", "Sales"},
              {"data", data},
              {"metadata", {{"data_points", 3}}}}}};
}
// Paths that the fake REST service is scripted on, and whose recorded requests the tests count or
// inspect.
const QString kFinish = QStringLiteral("/api/v1/app/ask-wembra/conversation/finish/");
const QString kUpload = QStringLiteral("/api/v1/app/document/upload/");
} // namespace

// The chat page against the fake chat service: what the box's buttons and Enter key do in
// each state of the conversation, and how the list follows its end.
class TestChatPage : public QObject {
    Q_OBJECT

    std::optional<ChatFixture> m_f;
    // The page is built on a reference to this provider, so cleanup() and the tests that rebuild
    // it reset the page before replacing or dropping the provider.
    std::unique_ptr<ChatProvider> m_chat;
    std::unique_ptr<ChatPage> m_page;
    // Counts calls to the injected chooser. m_chosen is what that chooser returns, and nullopt
    // stands for a cancelled choice.
    int m_chooserCalls = 0;
    std::optional<QString> m_chosen;

    // Scans every live widget and returns the first CustomPopupDialog it finds, or null when none
    // is open.
    static CustomPopupDialog* openPopup() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* popup = qobject_cast<CustomPopupDialog*>(widget))
                return popup;
        return nullptr;
    }
    // Closes the popups left open, so their tasks end before the test does.
    static void closePopups() {
        // Scans again after each close, because closing one popup can leave another open. The
        // short wait lets the close take effect before the next scan.
        while (CustomPopupDialog* popup = openPopup()) {
            popup->closeButton()->click();
            QTest::qWait(50);
        }
    }
    AskWembraAITab* tab() { return m_page->assistantTab(); }
    StyledTextInput* box() { return tab()->input(); }
    void type(const QString& text) { box()->setText(text); }
    void pressEnter() { QTest::keyClick(box()->field(), Qt::Key_Return); }
    // Fails the current test if loading has not ended within qWaitFor's default time-out.
    void waitForIdle() {
        QVERIFY(QTest::qWaitFor([this] { return !m_chat->isLoading(); }));
    }
    // Puts the conversation into a state: idle, waiting (no stream_start yet) or streaming.
    void enterState(const QString& state) {
        // Idle needs no setup. The other two states send "First" with a script that pauses at
        // awaitClientFrame before done, so loading stays on until the test acts.
        if (state == QLatin1String("idle"))
            return;
        ChatScript script;
        // Only the streaming state gets stream_start and a partial delta. Without them the page
        // shows the waiting layer instead of the bubble.
        if (state == QLatin1String("streaming"))
            script.event(streamStart()).event(delta("Hel"));
        m_f->chat.enqueue(script.awaitClientFrame().event(done("m1")));
        // Expects the send task to finish with no value. The answer itself stays paused in the
        // script.
        QCOMPARE(awaitTask(m_chat->sendMessage(QStringLiteral("First"))), std::nullopt);
        if (state == QLatin1String("streaming"))
            QTRY_VERIFY(m_chat->isStreaming());
        else
            QTRY_VERIFY(m_f->chat.connections().size() == 1);
        QVERIFY(m_chat->isLoading());
    }

    // The chooser increments the counter and then calls a coroutine lambda with m_chosen as an
    // argument. Coroutine parameters are copied into the coroutine frame, so the task keeps the
    // value it had when called, even if m_chosen changes later.
    void makePage() {
        m_page = std::make_unique<ChatPage>(*m_chat, m_f->auth, [this](QWidget*) {
            ++m_chooserCalls;
            return [](std::optional<QString> chosen) -> QCoro::Task<std::optional<QString>> {
                co_return chosen;
            }(m_chosen);
        });
        m_page->resize(1000, 700);
        m_page->show();
        // Visibility and geometry checks only mean something once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

private slots:
    void initTestCase() {
        // Qt's own file dialog, made of widgets that a test can type into and click.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    void init() {
        // A new fixture per test, and the chooser state is reset before makePage captures it.
        m_f.emplace();
        m_chat = m_f->makeProvider();
        m_chooserCalls = 0;
        m_chosen.reset();
        makePage();
    }
    // Reverse order of construction: the page first, then the provider it refers to, then the
    // fixture both use.
    void cleanup() {
        m_page.reset();
        m_chat.reset();
        m_f.reset();
    }

    void dashboardIsMadeAnewEachTimeItsTabOpens() {
        // Index 1 is the dashboard tab. Until it is opened, the slot holds no DashboardPage.
        QVERIFY(!qobject_cast<DashboardPage*>(m_page->dashboardTab())); // nothing loads before
        m_page->tabBar()->setCurrentIndex(1);
        QPointer<DashboardPage> first = qobject_cast<DashboardPage*>(m_page->dashboardTab());
        QVERIFY(first);
        m_page->tabBar()->setCurrentIndex(0);
        m_page->tabBar()->setCurrentIndex(1);
        auto* second = qobject_cast<DashboardPage*>(m_page->dashboardTab());
        QVERIFY(second && second->isVisible());
        // The QPointer turns null once the first page is destroyed. QTRY allows that destruction
        // to happen after the switch returns.
        QTRY_VERIFY(!first);
    }

    void startsOnTheAssistantTabWithTheWelcome() {
        QCOMPARE(m_page->tabBar()->count(), 2);
        QCOMPARE(m_page->tabBar()->tabText(0), QStringLiteral("AskWembraAI"));
        QCOMPARE(m_page->tabBar()->tabText(1), QStringLiteral("Dashboard"));
        QCOMPARE(m_page->tabBar()->currentIndex(), 0);
        // With an empty list the welcome shows, the new-conversation button stays hidden and the
        // send icon is the arrow.
        QVERIFY(tab()->welcome()->isVisible());
        QVERIFY(!tab()->waitingLayer()->isVisible());
        QVERIFY(!box()->newConversationButton()->isVisible());
        QCOMPARE(box()->sendIcon(), StyledTextInput::SendIcon::arrow);
        QVERIFY(box()->isAnimating());
    }

    // The tab stays alive behind the dashboard: the text typed is kept, its animation stops.
    void switchingTabsKeepsTheTypedText() {
        type(QStringLiteral("half a question"));
        m_page->tabBar()->setCurrentIndex(1);
        QVERIFY(!tab()->isVisible());
        // Hiding the tab stops the box's animation, and showing it again restarts it.
        QVERIFY(!box()->isAnimating());
        m_page->tabBar()->setCurrentIndex(0);
        QCOMPARE(box()->text(), QStringLiteral("half a question"));
        QVERIFY(box()->isAnimating());
    }

    // The field is where typing goes: on opening the tab, and after a click anywhere in the box,
    // also below the field's lines.
    void theBoxLeadsToTheField() {
        // Focus only reaches the field once the window is active.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        QTRY_VERIFY(box()->field()->hasFocus());
        box()->field()->clearFocus();
        const QPoint belowTheLines(box()->width() / 2, box()->field()->geometry().bottom() + 40);
        // A null childAt proves the point lies on the box itself, below the field, so the click
        // exercises the box's own focus handling and not a child's.
        QVERIFY(box()->childAt(belowTheLines) == nullptr);
        QTest::mouseClick(box(), Qt::LeftButton, {}, belowTheLines);
        QVERIFY(box()->field()->hasFocus());
    }

    // The platform's file dialog: the file chosen in it comes back, Cancel gives nothing, and a
    // screen that goes away while the dialog is open ends the wait without a choice rather
    // than leaving it hanging.
    void theImageDialogAnswersOrEnds() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.png"));
        // The dialog needs a real file to accept. The pixels of the image are never read.
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(path));
        auto screen = std::make_unique<QWidget>();
        screen->show();
        // The same chooser is called three times on one parent screen: once for a choice, once for
        // Cancel, and once with the parent destroyed.
        const FileChooser choose = AskWembraAITab::imageChooser();

        auto chosen = choose(screen.get());
        QFileDialog* dialog = file_dialog_user::shownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(),
                 QStringList{"Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"});
        file_dialog_user::typePathAndEnter(dialog, path);
        QCOMPARE(awaitTask(std::move(chosen)), std::optional<QString>(path));

        auto cancelled = choose(screen.get());
        QVERIFY((dialog = file_dialog_user::shownDialog()));
        file_dialog_user::clickCancel(dialog);
        QCOMPARE(awaitTask(std::move(cancelled)), std::nullopt);

        auto abandoned = choose(screen.get());
        QVERIFY(file_dialog_user::shownDialog());
        // Destroying the dialog's parent while it is open must end the task with nullopt instead
        // of leaving it pending.
        screen.reset();
        QCOMPARE(awaitTask(std::move(abandoned)), std::nullopt);
    }

    // The plus button, clicked, opens the platform's file dialog; the image chosen there (its
    // path typed and Enter, or a double-click on its row) goes to the service as the upload's
    // one part and shows in the conversation. Cancel sends nothing and leaves the conversation
    // as it was, and the button opens the dialog again.
    void anImageChosenInTheFileDialogIsSent_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("path typed, Enter") << "type";
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Cancel") << "cancel";
    }
    void anImageChosenInTheFileDialogIsSent() {
        QFETCH(QString, way);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.png"));
        // The file's bytes are read back so the uploaded part can be compared byte for byte.
        QImage(8, 8, QImage::Format_RGB32).save(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The upload's summary becomes the assistant's message, which is checked further down as
        // "A receipt.".
        m_f->rest.service.on("POST", kUpload,
                             ScriptedResponse::json(200, R"({"summary":"A receipt.",)"
                                                         R"("message_id":"m9"})"));
        m_page.reset();
        // Built without a chooser argument, unlike makePage, so the button opens the real file
        // dialog.
        m_page = std::make_unique<ChatPage>(*m_chat, m_f->auth); // the program's own chooser
        m_page->resize(1000, 700);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));

        QTest::mouseClick(box()->fileButton(), Qt::LeftButton);
        QPointer<QFileDialog> dialog = file_dialog_user::shownDialog();
        QVERIFY(dialog);
        if (way == u"cancel") {
            file_dialog_user::clickCancel(dialog);
            QTRY_VERIFY(!dialog);
            // Gives the event loop time for any upload or popup to appear before asserting that
            // none did.
            settle(20);
            QVERIFY(m_f->rest.service.requestsTo(kUpload).isEmpty());
            QVERIFY(m_chat->messages().isEmpty());
            QVERIFY(tab()->welcome()->isVisible());
            QVERIFY(!openPopup());
            // A second click must open a new dialog, which shows that Cancel did not leave the
            // button stuck.
            QTest::mouseClick(box()->fileButton(), Qt::LeftButton);
            QVERIFY((dialog = file_dialog_user::shownDialog()));
            file_dialog_user::clickCancel(dialog);
            QTRY_VERIFY(!dialog);
            return;
        }
        if (way == u"type")
            file_dialog_user::typePathAndEnter(dialog, path);
        else
            QVERIFY(file_dialog_user::doubleClickFile(dialog, path));
        // Exactly one upload, with a single multipart part that carries the file's name and its
        // exact bytes.
        QTRY_COMPARE(m_f->rest.service.requestsTo(kUpload).size(), 1);
        const QList<MultipartPart> parts =
            m_f->rest.service.requestsTo(kUpload).first().multipartParts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].fileName(), std::optional<QString>("receipt.png"));
        QCOMPARE(parts[0].content, bytes);
        // Two messages: the upload note as the question and the service's summary as the answer.
        QTRY_COMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages()[0].text, QStringLiteral("[File Uploaded: receipt.png]"));
        QCOMPARE(m_chat->messages()[1].text, QStringLiteral("A receipt."));
        QTRY_COMPARE(tab()->messageViews().size(), 2);
        QVERIFY(!openPopup());
    }

    // The questions column counts non-assistant messages, including the "First" sent by
    // enterState. The icon column is the one expected before the action, and stopped says whether
    // the action ended loading.
    void sendButtonAndEnterInEachState_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("questions"); // questions on the list afterwards
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("icon");
        const int arrow = int(StyledTextInput::SendIcon::arrow);
        const int hourglass = int(StyledTextInput::SendIcon::hourglass);
        const int stop = int(StyledTextInput::SendIcon::stop);
        // The button trims "  Sales?  " to "Sales?" and ignores blank text. Enter sends text
        // exactly as typed and sends blanks, but not an empty field.
        QTest::newRow("idle, button sends trimmed")
            << "idle"
            << "  Sales?  " << false << 1 << "" << false << arrow;
        QTest::newRow("idle, Enter sends as typed")
            << "idle"
            << "  Sales?  " << true << 1 << "" << false << arrow;
        QTest::newRow("idle, button ignores blanks")
            << "idle"
            << "   " << false << 0 << "   " << false << arrow;
        QTest::newRow("idle, Enter sends blanks") << "idle"
                                                  << "   " << true << 1 << "" << false << arrow;
        QTest::newRow("idle, empty Enter") << "idle"
                                           << "" << true << 0 << "" << false << arrow;
        // A question whose answer has not begun can be stopped too; the question stays.
        QTest::newRow("waiting, button stops the wait")
            << "waiting"
            << "More" << false << 1 << "More" << true << hourglass;
        QTest::newRow("waiting, Enter") << "waiting"
                                        << "More" << true << 1 << "More" << false << hourglass;
        QTest::newRow("streaming, button stops") << "streaming"
                                                 << "More" << false << 1 << "More" << true << stop;
        QTest::newRow("streaming, Enter") << "streaming"
                                          << "More" << true << 1 << "More" << false << stop;
    }
    void sendButtonAndEnterInEachState() {
        QFETCH(QString, state);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(int, questions);
        QFETCH(QString, fieldAfter);
        QFETCH(bool, stopped);
        QFETCH(int, icon);
        enterState(state);
        // A reply for any new send the action might start, so that such a send could complete.
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Ok")).event(done("a")));
        QCOMPARE(int(box()->sendIcon()), icon);
        QCOMPARE(tab()->waitingLayer()->isVisible(), state == QLatin1String("waiting"));
        // The waiting logo moves only while the wait is shown.
        const auto* logo = tab()->waitingLayer()->findChild<AnimatedLogoWidget*>();
        QVERIFY(logo);
        QCOMPARE(logo->movie()->state() == QMovie::Running, state == QLatin1String("waiting"));
        QCOMPARE(tab()->streamingBubble()->isVisible(), state == QLatin1String("streaming"));
        const qsizetype before = m_chat->messages().size();

        type(typed);
        if (byEnter)
            pressEnter();
        else
            box()->sendButton()->click();
        // Gives the click or key time to act before messages are counted.
        QTest::qWait(50);

        int asked = 0;
        for (const ChatMessage& message : m_chat->messages())
            asked += message.isAssistant() ? 0 : 1;
        QCOMPARE(asked, questions);
        QCOMPARE(box()->text(), fieldAfter);
        if (state == QLatin1String("idle") && questions == 1) {
            // at(before) is the new question. Enter keeps "  Sales?  " as typed, while the button
            // sends "Sales?".
            QCOMPARE(m_chat->messages().at(before).text, byEnter ? typed : typed.trimmed());
            waitForIdle();
        }
        if (stopped) {
            QTRY_VERIFY(!m_chat->isLoading());
            // Stopping the answer brings the send icon back to the arrow.
            QCOMPARE(box()->sendIcon(), StyledTextInput::SendIcon::arrow);
        }
        // Every message on the provider has one view in the list, whatever the row.
        QCOMPARE(int(tab()->messageViews().size()), int(m_chat->messages().size()));
    }

    void newConversationButtonFollowsTheList() {
        QVERIFY(!box()->newConversationButton()->isVisible());
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Hi")).event(done("a")));
        type(QStringLiteral("Hello"));
        pressEnter();
        // The button appears once the list holds a message, and the welcome goes away with it.
        QTRY_VERIFY(box()->newConversationButton()->isVisible());
        QVERIFY(!tab()->welcome()->isVisible());
        waitForIdle();
        QCOMPARE(tab()->messageViews().size(), 2);

        // A 200 from the finish endpoint lets the restart succeed, so the list empties and the
        // welcome returns.
        m_f->rest.service.on("POST", kFinish, ScriptedResponse::json(200, "{}"));
        type(QStringLiteral("draft"));
        box()->newConversationButton()->tap();
        // The tap clears the draft at once, before the restart completes.
        QCOMPARE(box()->text(), QString());
        waitForIdle();
        QTRY_VERIFY(tab()->welcome()->isVisible());
        QVERIFY(!box()->newConversationButton()->isVisible());
        QVERIFY(tab()->messageViews().isEmpty());
    }

    // "START A NEW CONVERSATION" is a button: reached by Tab, pressed with Space, and pressed
    // by assistive technology.
    void theNewConversationButtonWorksWithoutAPointer_data() {
        QTest::addColumn<bool>("byAction");
        QTest::newRow("Space") << false;
        QTest::newRow("accessible action") << true;
    }
    void theNewConversationButtonWorksWithoutAPointer() {
        QFETCH(bool, byAction);
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Hi")).event(done("a")));
        type(QStringLiteral("Hello"));
        pressEnter();
        QTRY_VERIFY(box()->newConversationButton()->isVisible());
        waitForIdle();
        m_f->rest.service.on("POST", kFinish, ScriptedResponse::json(200, "{}"));
        MiniButtonWidget* button = box()->newConversationButton();
        // The accessible interface must report a Button role with the visible label as its name,
        // and Tab must be able to reach the widget.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("START A NEW CONVERSATION"));
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        if (byAction) {
            // The press action goes through the accessibility layer with no input event, while the
            // other row tabs to the button and presses Space.
            read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        }
        waitForIdle();
        QTRY_VERIFY(tab()->welcome()->isVisible());
        QVERIFY(tab()->messageViews().isEmpty());
    }

    // The tab is the screen of the restart: a failure shows its popup and the list stays.
    void aFailingRestartShowsThePopupAndKeepsTheMessages() {
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Hi")).event(done("a")));
        type(QStringLiteral("Hello"));
        pressEnter();
        QTRY_COMPARE(m_chat->messages().size(), 2);
        waitForIdle();
        // A 500 from the finish endpoint makes the restart fail.
        m_f->rest.service.on("POST", kFinish, ScriptedResponse::json(500, "{}"));
        box()->newConversationButton()->tap();
        QTRY_COMPARE(m_f->popups.size(), 1);
        // The popup is raised on the assistant tab itself, and the two messages remain listed.
        QCOMPARE(m_f->popups.first().screen.data(), tab());
        QCOMPARE(m_f->popups.first().title, QStringLiteral("Conversation restart failed."));
        waitForIdle();
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(tab()->messageViews().size(), 2);
    }

    // A service that never answers the finish request: the restart that starts with the chat
    // gives up after the time-out, the page can be used again, and so can its new-conversation
    // button, which ends in the failure popup the same way.
    void aSilentServiceCannotHoldThePage() {
        // Transfers in this scope time out after 300 ms, so the silent finish request gives up
        // quickly.
        const ScopedTransferTimeout shortWait(std::chrono::milliseconds(300));
        m_f->rest.service.on("POST", kFinish, ScriptedResponse::silence());
        m_page.reset();
        // Recorded requests are cleared so that the final count only covers the finish requests
        // made by this provider: the one at creation and the button's.
        m_f->rest.service.clearRequests();
        // A provider made this way starts with a restart, so the new page opens loading, with the
        // hourglass and no new-conversation button.
        m_chat = m_f->createProvider();
        makePage();
        QVERIFY(m_chat->isLoading());
        QCOMPARE(box()->sendIcon(), StyledTextInput::SendIcon::hourglass);
        QVERIFY(!box()->newConversationButton()->isVisible());

        QTRY_VERIFY(!m_chat->isLoading());
        QCOMPARE(box()->sendIcon(), StyledTextInput::SendIcon::arrow);
        // When the restart made at creation times out, no popup is shown. The button's restart
        // below does show one.
        QVERIFY(m_f->popups.isEmpty());
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Hi")).event(done("a")));
        type(QStringLiteral("Hello"));
        pressEnter();
        QTRY_COMPARE(m_chat->messages().size(), 2);
        waitForIdle();

        QVERIFY(box()->newConversationButton()->isVisible());
        box()->newConversationButton()->tap();
        QVERIFY(m_chat->isLoading());
        QTRY_COMPARE(m_f->popups.size(), 1);
        QCOMPARE(m_f->popups.first().title, QStringLiteral("Conversation restart failed."));
        waitForIdle();
        QCOMPARE(box()->sendIcon(), StyledTextInput::SendIcon::arrow);
        QCOMPARE(tab()->messageViews().size(), 2);
        // Two finish requests: the one made at creation and the one from the button.
        QCOMPARE(m_f->rest.service.requestsTo(kFinish).size(), 2);
    }

    void aUserScrollStopsFollowingAndASendResumes() {
        QString longAnswer;
        // 80 lines with blank lines between them make the answer taller than the list. The script
        // then waits for a client frame, so the stream stays open.
        for (int i = 0; i < 80; ++i)
            longAnswer += QStringLiteral("Line %1\n\n").arg(i);
        const QByteArray answer = longAnswer.toUtf8();
        m_f->chat.enqueue(
            ChatScript().event(streamStart()).event(delta(answer.constData())).awaitClientFrame());
        type(QStringLiteral("Long one"));
        pressEnter();
        QTRY_VERIFY(m_chat->isStreaming());
        QScrollBar* bar = tab()->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QVERIFY(tab()->autoScroll());
        QTRY_COMPARE(bar->value(), bar->maximum());

        // A programmatic move is not the user's.
        bar->setValue(bar->maximum() - 10);
        QVERIFY(tab()->autoScroll());
        bar->setValue(bar->maximum());
        // triggerAction goes through the slider's action path, as a user's page-up would, and this
        // turns following off.
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        QVERIFY(!tab()->autoScroll());
        const int kept = bar->value();
        // The bar must hold its place while the answer is still open.
        QTest::qWait(400);
        QCOMPARE(bar->value(), kept);

        // While streaming, the send button acts as stop. Following stays off after the stop.
        box()->sendButton()->click(); // stops the answer
        QTRY_VERIFY(!m_chat->isLoading());
        QVERIFY(!tab()->autoScroll());
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Ok")).event(done("b")));
        type(QStringLiteral("Next"));
        box()->sendButton()->click();
        // A new send turns following on again at once, and the list ends at the bottom.
        QVERIFY(tab()->autoScroll());
        waitForIdle();
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    // The list draws only what changes (a scroll moves what is already drawn, a growing answer
    // draws its new part): what the window holds must still match a fresh drawing.
    void theListIsDrawnWholeWhileAnAnswerStreams() {
        // Thirty long lines overflow the list, and the table then arrives a row at a time, 30 ms
        // apart.
        QList<QByteArray> pieces;
        for (int i = 0; i < 30; ++i)
            pieces.append(QStringLiteral("Line %1 of an answer that grows past the end of the "
                                         "list.\n\n")
                              .arg(i)
                              .toUtf8());
        // A table hides behind its marker while it arrives, so the bubble shrinks and grows.
        pieces << "| Month | Sales |\n"
               << "| --- | ---: |\n"
               << "| Jan | 3 |\n"
               << "| Feb | 5 |\n"
               << "\nAfter the table."
               << " The end.\n";
        ChatScript script;
        script.event(streamStart());
        for (const QByteArray& piece : pieces)
            script.event(delta(piece.constData()), 30);
        m_f->chat.enqueue(script.event(done("a"), 30));
        type(QStringLiteral("Draw"));
        pressEnter();
        QTRY_VERIFY(m_chat->isStreaming());
        // Polls every 23 ms. Since 23 does not divide 30, the checks fall at different points
        // between deltas.
        while (m_chat->isLoading()) {
            QTest::qWait(23);
            QCOMPARE(stalePixels(*m_page, *tab()->list()->viewport()), 0);
        }
        // Waits for the final scroll to settle before the last comparison.
        QTest::qWait(400); // the last scroll
        QCOMPARE(stalePixels(*m_page, *tab()->list()->viewport()), 0);
        QCOMPARE(m_chat->messages().size(), 2);
    }

    // A conversation longer than the list: its thin bar shows a thumb 6 wide, 4 from the top
    // and 7 from the right, and no style sheet reaches the message widgets (Qt's style-sheet
    // machinery would then handle every widget of every message).
    void aLongConversationShowsTheBarsThumb() {
        QString answer;
        for (int i = 0; i < 40; ++i)
            answer += QStringLiteral("Paragraph %1 of a long answer.\n\n").arg(i);
        answer += QStringLiteral("| Month | Sales |\n| --- | ---: |\n| Jan | 3 |\n");
        ChatScript script;
        // The bar-chart event comes before the 40 paragraphs and the table, so the list gets a
        // chart, text and a table.
        script.event(streamStart()).event(barChartEvent());
        script.event(delta(answer.toUtf8().constData()));
        m_f->chat.enqueue(script.event(done("a")));
        type(QStringLiteral("Tell me everything"));
        pressEnter();
        QTRY_COMPARE(m_chat->messages().size(), 2);
        QScrollBar* bar = tab()->list()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());

        // The page is grabbed as RGB32 so pixels can be compared with one colour value.
        const QImage page = m_page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        screenshot(m_page.get(), QStringLiteral("chat_long_conversation"));
        // No descendant of the list may have a style-sheet style. A failure names the offending
        // widget's class.
        for (QWidget* widget : tab()->list()->widget()->findChildren<QWidget*>())
            QVERIFY2(qstrcmp(widget->style()->metaObject()->className(), "QStyleSheetStyle") != 0,
                     widget->metaObject()->className());

        // The bar's rectangle in page coordinates, which is where it appears in the grab.
        const QRect place(bar->mapTo(m_page.get(), QPoint()), bar->size());
        const QRgb background = darkTheme().colors.inverseSurface.rgb();
        // Counts pixels in the rectangle, bounds included, that differ from the dark theme's
        // inverse-surface colour.
        const auto handlePixels = [&](const QRect& area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += page.pixel(x, y) != background ? 1 : 0;
            return count;
        };
        // Columns right-12 to right-7, six wide, from 4 below the top to the bottom. More than 144
        // differing pixels means a six-wide thumb at least 24 rows tall.
        const QRect thumbColumn(place.right() - 7 - 5, place.top() + 4, 6, place.height() - 4);
        QVERIFY2(handlePixels(thumbColumn) > 6 * 24, qPrintable(QString::number(bar->width())));
        // The 7 columns from right-6 to right, and the top 4 rows, must show only background
        // around the thumb.
        QCOMPARE(handlePixels(QRect(place.right() - 6, place.top(), 7, place.height())), 0);
        QCOMPARE(handlePixels(QRect(place.left(), place.top(), place.width(), 4)), 0);
    }

    // A question is never lost: the box keeps its text while the token is read and until the
    // question is on the conversation; when the token cannot be had, the chat's send failure
    // popup says so and the text stays. Text typed while the token is read stays too.
    void aQuestionIsKeptUntilItIsSent_data() {
        // The store column is ready, failing (reading jwt_token fails) or empty (no entries).
        // typedMeanwhile is typed while the read is held at the gate.
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<bool>("sent");
        QTest::newRow("sent, button") << "ready" << false << "" << true;
        QTest::newRow("sent, Enter") << "ready" << true << "" << true;
        QTest::newRow("the read fails, button") << "failing" << false << "" << false;
        QTest::newRow("the read fails, Enter") << "failing" << true << "" << false;
        QTest::newRow("no token, button") << "empty" << false << "" << false;
        QTest::newRow("no token, Enter") << "empty" << true << "" << false;
        QTest::newRow("typed on meanwhile, button") << "ready" << false << " And costs?" << true;
        QTest::newRow("typed on meanwhile, Enter") << "ready" << true << " And costs?" << true;
        QTest::newRow("typed on, the read fails") << "failing" << true << " And costs?" << false;
    }
    void aQuestionIsKeptUntilItIsSent() {
        QFETCH(QString, store);
        QFETCH(bool, byEnter);
        QFETCH(QString, typedMeanwhile);
        QFETCH(bool, sent);
        if (store == QLatin1String("failing"))
            m_f->store.failingReads = {QStringLiteral("jwt_token")};
        else if (store == QLatin1String("empty"))
            m_f->store.entries.clear();
        // The closed gate holds each store read inside beforeRead until tokenRead.open().
        Gate tokenRead;
        tokenRead.close();
        m_f->store.beforeRead = [&tokenRead]() -> QCoro::Task<> {
            co_await tokenRead.passed();
        };
        m_f->chat.enqueue(ChatScript().event(streamStart()).event(delta("Ok")).event(done("a")));

        const QString question = QStringLiteral("Sales?");
        QTest::keyClicks(box()->field(), question);
        if (byEnter)
            pressEnter();
        else
            QTest::mouseClick(box()->sendButton(), Qt::LeftButton);
        // Two reads of jwt_token are logged. Meanwhile the field still holds the question.
        QTRY_COMPARE(m_f->store.log.filter("read jwt_token").size(), 2); // the restart's, this
        QCOMPARE(box()->text(), question);
        QTest::keyClicks(box()->field(), typedMeanwhile);
        tokenRead.open();

        // The field is empty only if the question was sent and nothing was typed meanwhile.
        // Otherwise it holds question plus typed text, for example "Sales? And costs?", even after
        // a successful send.
        const QString left =
            typedMeanwhile.isEmpty() && sent ? QString() : question + typedMeanwhile;
        if (sent) {
            QTRY_COMPARE(m_chat->messages().size(), 2);
            QCOMPARE(m_chat->messages().constFirst().text, question);
            QCOMPARE(box()->text(), left);
            QVERIFY(!openPopup());
        } else {
            QTRY_VERIFY(openPopup());
            // The send failure popup uses the text defined in StreamingBubbleSync. Nothing is
            // added to the list, and loading has ended.
            QCOMPARE(openPopup()->title(), StreamingBubbleSync::kSendFailedTitle);
            QCOMPARE(openPopup()->message(), StreamingBubbleSync::kSendFailedMessage);
            QCOMPARE(box()->text(), left);
            QVERIFY(m_chat->messages().isEmpty());
            QVERIFY(!m_chat->isLoading());
        }
        closePopups();
        // beforeRead refers to the local gate, so it is cleared before the gate goes out of scope.
        m_f->store.beforeRead = nullptr;
    }

    void imageButton_data() {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("popup");
        // A cancelled dialog sends nothing and shows no popup. A chosen image with no stored token
        // sends nothing and shows "File Send Failed".
        QTest::newRow("dialog cancelled") << false << true << false;
        QTest::newRow("no stored token") << true << false << true;
    }
    void imageButton() {
        QFETCH(bool, chosen);
        QFETCH(bool, token);
        QFETCH(bool, popup);
        if (chosen)
            m_chosen = QStringLiteral("/tmp/picture.png");
        if (!token)
            m_f->store.entries.clear();
        box()->fileButton()->click();
        // The injected chooser must have been called exactly once. The wait then gives any
        // follow-up time to show.
        QTRY_COMPARE(m_chooserCalls, 1);
        QTest::qWait(100);
        QVERIFY(m_chat->messages().isEmpty());
        QCOMPARE(openPopup() != nullptr, popup);
        if (popup)
            QCOMPARE(openPopup()->title(), QStringLiteral("File Send Failed"));
        closePopups();
    }
};

QTEST_MAIN(TestChatPage)
#include "test_chat_page.moc"
