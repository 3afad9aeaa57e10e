#include "features/chat/page/message_list_layout.h"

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
};

QTEST_MAIN(TestMessageListLayout)
#include "test_message_list_layout.moc"
