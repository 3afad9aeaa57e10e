#include "features/chat/page/distant_text_rest.h"
#include "features/chat/page/message_list_layout.h"
#include "markdown/markdown_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

// The layout of the chat's message list: the views stacked at their heights, as wide as the
// list, following changes of any of them.
class TestMessageListLayout : public QObject {
    Q_OBJECT

    static QWidget* view(int height) {
        auto* widget = new QWidget;
        widget->setFixedHeight(height);
        return widget;
    }

private slots:
    void stacksTheViewsAndFollowsTheirChanges() {
        QWidget list;
        auto* layout = new MessageListLayout(&list);
        layout->setContentsMargins(5, 7, 5, 3);
        QWidget* first = view(40);
        QWidget* second = view(25);
        QWidget* third = view(60);
        for (QWidget* widget : {first, second, third})
            layout->addWidget(widget);
        QCOMPARE(layout->sizeHint().height(), 7 + 40 + 25 + 60 + 3);
        QCOMPARE(layout->minimumSize(), layout->sizeHint());
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(first->geometry(), QRect(5, 7, 290, 40));
        QCOMPARE(second->geometry(), QRect(5, 47, 290, 25));
        QCOMPARE(third->geometry(), QRect(5, 72, 290, 60));

        // A view that grows pushes the ones below it down.
        second->setFixedHeight(35);
        QTRY_COMPARE(third->geometry(), QRect(5, 82, 290, 60));
        QCOMPARE(layout->sizeHint().height(), 7 + 40 + 35 + 60 + 3);

        // A hidden or removed view leaves no gap; a wider list widens every view.
        first->hide();
        QTRY_COMPARE(second->geometry().top(), 7);
        layout->removeWidget(second);
        delete second;
        QTRY_COMPARE(third->geometry().top(), 7);
        QCOMPARE(layout->sizeHint().height(), 7 + 60 + 3);
        list.resize(400, 200);
        QTRY_COMPARE(third->geometry(), QRect(5, 7, 390, 60));
    }

    // In a long list the texts well out of sight rest and those within a screen of what is
    // shown are built; the list keeps its height and its views their places.
    void distantTextsRestAndNearOnesAreBuilt() {
        QScrollArea area;
        area.resize(500, 300);
        auto* content = new QWidget;
        auto* layout = new MessageListLayout(content);
        QList<MarkdownView*> views;
        for (int i = 0; i < 40; ++i) {
            auto* view = new MarkdownView;
            view->setFixedWidth(400);
            view->setMarkdown(
                QStringLiteral("Message %1, a line of text.\n\n- and a list\n").arg(i));
            layout->addWidget(view);
            views.append(view);
        }
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        DistantTextRest rest(&area, nullptr);
        QScrollBar* bar = area.verticalScrollBar();
        QVERIFY(bar->maximum() > 3 * area.viewport()->height());
        const int contentHeight = content->height();
        const QRect firstPlace = views.first()->geometry();

        bar->setValue(bar->maximum());
        rest.sweep();
        QVERIFY(views.first()->isResting());
        QVERIFY(!views.last()->isResting());
        QTest::qWait(20);
        QCOMPARE(content->height(), contentHeight);
        QCOMPARE(views.first()->geometry(), firstPlace);

        bar->setValue(0);
        QTRY_VERIFY(views.last()->isResting()); // looked at again a moment after the scroll
        const int shown = area.viewport()->height();
        for (MarkdownView* view : views) {
            const int top = view->geometry().top();
            if (top < 2 * shown)
                QVERIFY2(!view->isResting(), "within a screen of what is shown: built ahead");
            else if (top > 3 * shown)
                QVERIFY(view->isResting());
        }
        QCOMPARE(content->height(), contentHeight);
    }
};

QTEST_MAIN(TestMessageListLayout)
#include "test_message_list_layout.moc"
