/*
 * Checks ChatMessageView on its own, with no overlay host: which buttons and which side a message
 * gets from its role and id, how the charts button is labelled, where the bubble and its text sit,
 * what copying puts on the clipboard, and how the thumbs send feedback at most once. For each
 * test, init builds a fresh fake service, scoped API settings and a sign-in helper, and cleanup
 * drops them in reverse order. Feedback checks read the recorded posts to the feedback path, and
 * colour checks grab the drawn widget or its icon and look for exact theme colours.
 */
#include "features/chat/chat_message_view.h"
#include "markdown/markdown_view.h"
#include "support/fake_service.h"
#include "support/screenshot.h"
#include "support/signed_in_auth.h"
#include "support/task_helpers.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>

namespace {

const QString kFeedbackPath = QStringLiteral("/api/v1/app/ask-wembra/conversation/feedback/");

// A nullopt id gives a message without an id. With charts above zero, the list gets that many
// tiles titled "Chart 1" to "Chart n"; with zero charts the field is left untouched.
ChatMessage answer(std::optional<QString> id = QStringLiteral("m1"), int charts = 0) {
    ChatMessage message;
    message.messageId = std::move(id);
    message.role = QStringLiteral("assistant");
    message.senderName = QStringLiteral("Wembra");
    message.text = QStringLiteral("Your _closing balance_ is in file_name_here.");
    if (charts > 0) {
        message.charts = QList<DashboardChartTile>();
        for (int i = 0; i < charts; ++i) {
            DashboardChartTile chart;
            chart.title = QStringLiteral("Chart %1").arg(i + 1);
            message.charts->append(chart);
        }
    }
    return message;
}

// Holds a heading, emphasis, a link, inline and display maths and a table with right-aligned
// columns, so the layout test exercises a full answer.
const QString kRichAnswer =
    "## Cash position\n\nYour _closing balance_ rose by **12%**, see "
    "[the report](https://example.com/report). Growth per month is "
    "$r = \\frac{B_1 - B_0}{B_0}$.\n\n"
    "| Month | Revenue | Costs |\n| --- | ---: | ---: |\n| January | 12,400 | 8,100 |\n"
    "| February | 13,050 | 8,420 |\n| March | 14,900 | 9,000 |\n\n"
    "$$B_n = B_0 \\left(1 + \\frac{r}{12}\\right)^{n}$$\n";

// Whether the button's icon has strokes of the colour.
bool drawnIn(QToolButton* button, const QColor& colour) {
    // Only fully opaque pixels count, so edge pixels blended with transparency never match the
    // colour.
    const QImage image = button->icon().pixmap(20, 20).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

// Pixels of the colour in a part of an image.
int colouredPixels(const QImage& image, const QRect& part, const QColor& colour) {
    int count = 0;
    // QRect's bottom and right are the last pixels inside it, so the bounds are inclusive; alpha
    // is ignored here.
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return count;
}

} // namespace

// The message view: its parts per role and message id, copying, and the one-way feedback.
class TestChatMessageView : public QObject {
    Q_OBJECT

    FakeService* m_service = nullptr;
    std::optional<ScopedApiSettings> m_settings;
    std::unique_ptr<SignedInAuth> m_signIn;

    QList<RecordedRequest> feedbackRequests() const { return m_service->requestsTo(kFeedbackPath); }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_service = new FakeService;
        m_settings.emplace(m_service->apiSettings());
        m_signIn = std::make_unique<SignedInAuth>();
    }
    void cleanup() {
        m_signIn.reset();
        m_settings.reset();
        delete m_service;
    }

    // An assistant message with an id gets thumbs, while one without an id does not. Any other
    // role, "system" included, is laid out like "User": aligned right, with no border and no
    // thumbs.
    void buttonsFollowRoleAndMessageId_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("hasId");
        QTest::addColumn<bool>("thumbs");
        QTest::addColumn<bool>("bordered");
        QTest::newRow("finished answer") << "assistant" << true << true << true;
        QTest::newRow("stopped answer") << "assistant" << false << false << true;
        QTest::newRow("question") << "User" << false << false << false;
        QTest::newRow("question with an id") << "User" << true << false << false;
        QTest::newRow("other role drawn as User") << "system" << true << false << false;
    }
    void buttonsFollowRoleAndMessageId() {
        QFETCH(QString, role);
        QFETCH(bool, hasId);
        QFETCH(bool, thumbs);
        QFETCH(bool, bordered);
        // Only the id and role vary between rows; the sender name stays the same, so the
        // accessible name is checked against one fixed value.
        ChatMessage message = answer(hasId ? std::optional<QString>("m1") : std::nullopt);
        message.role = role;
        ChatMessageView view(message, *m_signIn->auth);
        QVERIFY(view.copyButton());
        QCOMPARE(view.copyButton()->toolTip(), QStringLiteral("Copy message"));
        QCOMPARE(view.thumbUpButton() != nullptr, thumbs);
        QCOMPARE(view.thumbDownButton() != nullptr, thumbs);
        QCOMPARE(view.accessibleName(), QStringLiteral("Wembra"));
        QCOMPARE(view.senderAlignment(), bordered ? Qt::AlignLeft : Qt::AlignRight);
        // The name is drawn on its side of the strip above the bubble, and only an answer's
        // bubble has the primary-colour border.
        view.resize(800, view.sizeHint().height());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage drawn = view.grab().toImage();
        const QRect name = view.senderRect();
        QVERIFY(name.height() > 8 && name.bottom() < view.bubbleRect().top());
        // The name strip is split into halves. The name must leave pixels of onInverseSurface in
        // the half on its own side and none in the other half.
        const QRect nameSide = bordered ? name.adjusted(0, 0, -name.width() / 2, 0)
                                        : name.adjusted(name.width() / 2, 0, 0, 0);
        const QRect otherSide = bordered ? name.adjusted(name.width() / 2, 0, 0, 0)
                                         : name.adjusted(0, 0, -name.width() / 2, 0);
        QVERIFY(colouredPixels(drawn, nameSide, darkTheme().colors.onInverseSurface) > 0);
        QCOMPARE(colouredPixels(drawn, otherSide, darkTheme().colors.onInverseSurface), 0);
        const QRect bubble = view.bubbleRect();
        const QPoint leftEdge(bubble.left(), bubble.center().y());
        // The pixel at the bubble's left edge, halfway down, is exactly primary only on bordered
        // rows.
        QCOMPARE(drawn.pixelColor(leftEdge) == darkTheme().colors.primary, bordered);
    }

    void chartsButtonLabel_data() {
        QTest::addColumn<int>("charts");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "View graph";
        QTest::newRow("three") << 3 << "View graphs";
    }
    void chartsButtonLabel() {
        QFETCH(int, charts);
        QFETCH(QString, label);
        // With zero charts answer leaves the field unset; the next lines also try an explicitly
        // empty list.
        ChatMessage message = answer("m1", charts);
        if (charts == 0)
            message.charts = QList<DashboardChartTile>(); // an empty list shows no button either
        ChatMessageView view(message, *m_signIn->auth);
        QCOMPARE(view.chartsButton() ? view.chartsButton()->text() : QString(), label);
    }

    void layoutOfAnAnswer() {
        ChatMessage message = answer("m1", 3);
        message.text = kRichAnswer;
        ChatMessageView view(message, *m_signIn->auth);
        view.setAutoFillBackground(true);
        // heightForWidth is used when it gives a positive height, and sizeHint's height otherwise.
        view.resize(800, view.heightForWidth(800) > 0 ? view.heightForWidth(800)
                                                      : view.sizeHint().height());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The bubble and the sender strip both take the fixed kWidth, whatever the 800 pixel width
        // of the view.
        QCOMPARE(view.bubbleRect().width(), ChatMessageView::kWidth);
        QCOMPARE(view.senderRect().width(), ChatMessageView::kWidth);
        // The rendered text sits 16 pixels inside the bubble on every side.
        QCOMPARE(view.markdownView()->geometry(),
                 view.bubbleRect().marginsRemoved({16, 16, 16, 16}));
        QVERIFY(view.chartsButton()->isVisible());
        // The charts button's right edge lies past the bubble's right edge minus 4, so the button
        // ends at the bubble's right side.
        QVERIFY(view.chartsButton()->mapTo(&view, QPoint(view.chartsButton()->width(), 0)).x() >
                view.bubbleRect().right() - 4);
        screenshot(&view, QStringLiteral("assistant_bubble"));

        // A question without an id, with the role "User", is laid out for the second screenshot.
        ChatMessage question = answer(std::nullopt);
        question.role = QStringLiteral("User");
        question.senderName = QStringLiteral("Ana Lee");
        question.text = QStringLiteral("How did our cash position change this quarter?");
        ChatMessageView asked(question, *m_signIn->auth);
        asked.setAutoFillBackground(true);
        asked.resize(800, asked.sizeHint().height());
        asked.show();
        QVERIFY(QTest::qWaitForWindowExposed(&asked));
        screenshot(&asked, QStringLiteral("user_bubble"));
    }

    // The bubble shows emphasis; the copy keeps the underscores exactly as written.
    void copyKeepsTheTextUnchanged() {
        // Emphasis removes the underscores around "closing balance" but keeps those inside
        // file_name_here; the clipboard gets the raw text.
        ChatMessageView view(answer(), *m_signIn->auth);
        QCOMPARE(view.markdownView()->document()->toPlainText(),
                 QStringLiteral("Your closing balance is in file_name_here."));
        view.copyButton()->click();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Your _closing balance_ is in file_name_here."));
    }

    void upVoteIsSentOnce() {
        const QString token = m_signIn->signIn(*m_service);
        m_service->on("POST", kFeedbackPath, ScriptedResponse::json(201, "{}"));
        ChatMessageView view(answer("m42"), *m_signIn->auth);
        const QColor primary = darkTheme().colors.primary;
        // Before any vote, both thumbs are drawn in the primary colour.
        QVERIFY(drawnIn(view.thumbUpButton(), primary));
        view.thumbUpButton()->click();
        QTRY_COMPARE(view.feedbackStatus(), ChatMessageView::FeedbackStatus::positive);
        // After the up vote its icon switches to a fixed colour and loses primary, while the down
        // thumb keeps primary.
        QVERIFY(drawnIn(view.thumbUpButton(), QColor(0x4C, 0xAF, 0x50)));
        QVERIFY(!drawnIn(view.thumbUpButton(), primary));
        QVERIFY(drawnIn(view.thumbDownButton(), primary));
        QCOMPARE(feedbackRequests().size(), 1);
        const RecordedRequest request = feedbackRequests().first();
        // The post carries the bearer token that signIn returned.
        QCOMPARE(request.bearerToken(), token);
        QCOMPARE(request.formFields().value("thumb"), QStringLiteral("True"));
        QCOMPARE(request.formFields().value("message_id"), QStringLiteral("m42"));
        QVERIFY(request.formFields().contains("reason"));
        QCOMPARE(request.formFields().value("reason"), QString());

        // Once the status is positive, taps on either thumb send no further requests and leave the
        // status unchanged.
        view.thumbUpButton()->click();
        view.thumbDownButton()->click();
        settle(200);
        QCOMPARE(feedbackRequests().size(), 1);
        QCOMPARE(view.feedbackStatus(), ChatMessageView::FeedbackStatus::positive);
    }

    void aTapWhileTheVoteRunsSendsNothingMore() {
        m_signIn->signIn(*m_service);
        ScriptedResponse slow = ScriptedResponse::json(201, "{}");
        // The 300 ms delay keeps the first post pending when the second tap comes at about 50 ms.
        slow.delayMs = 300;
        m_service->on("POST", kFeedbackPath, slow);
        ChatMessageView view(answer(), *m_signIn->auth);
        view.thumbUpButton()->click();
        settle(50);
        view.thumbUpButton()->click();
        QTRY_COMPARE(view.feedbackStatus(), ChatMessageView::FeedbackStatus::positive);
        QCOMPARE(feedbackRequests().size(), 1);
    }

    // A failed vote leaves the thumbs as they were; the next tap tries again.
    void aFailedVoteCanBeRepeated() {
        m_signIn->signIn(*m_service);
        int calls = 0;
        // calls is captured by reference and counts the posts. The first answer is a 200 and the
        // test expects the status to stay none after it, so only the later 201 counts as success.
        m_service->on("POST", kFeedbackPath, [&calls](const RecordedRequest&) {
            return ScriptedResponse::json(++calls == 1 ? 200 : 201, R"({"server_message":"x"})");
        });
        ChatMessageView view(answer(), *m_signIn->auth);
        // awaitTask waits for the task that upVote returns, so the status can be read right away
        // without polling.
        awaitTask(view.upVote());
        QCOMPARE(view.feedbackStatus(), ChatMessageView::FeedbackStatus::none);
        awaitTask(view.upVote());
        QCOMPARE(view.feedbackStatus(), ChatMessageView::FeedbackStatus::positive);
        QCOMPARE(calls, 2);
    }

    // Without sign-in the vote finishes with no request made and the status still none.
    void withoutSignInNothingIsSent() {
        ChatMessageView view(answer(), *m_signIn->auth);
        awaitTask(view.upVote());
        QCOMPARE(view.feedbackStatus(), ChatMessageView::FeedbackStatus::none);
        QVERIFY(m_service->requests().isEmpty());
    }

    void viewClosedDuringTheVote() {
        m_signIn->signIn(*m_service);
        ScriptedResponse slow = ScriptedResponse::json(201, "{}");
        slow.delayMs = 200;
        m_service->on("POST", kFeedbackPath, slow);
        // Made on the heap so that it can be deleted while its post is pending: the reply comes at
        // 200 ms, the view is gone at about 20 ms, and the settle runs well past the reply.
        auto* view = new ChatMessageView(answer(), *m_signIn->auth);
        view->thumbUpButton()->click();
        settle(20);
        delete view;
        settle(400); // the answer arrives for a view that is gone; nothing is touched
        QCOMPARE(feedbackRequests().size(), 1);
    }
};

// The Q_OBJECT class is declared in this file, so its moc output is included below.
QTEST_MAIN(TestChatMessageView)
#include "test_chat_message_view.moc"
