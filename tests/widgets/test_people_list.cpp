/*
 * Drives a painted people list with mouse clicks and keys and checks which signals it emits.
 * Before each test, init builds a fresh view with three rows, each listing the row buttons it
 * offers, shows it and waits until it is exposed; cleanup destroys it. centreOf works out click
 * points from the view's visual rect and the row delegate's button rects, so the clicks follow the
 * delegate's layout rather than fixed coordinates. Emitted signals are turned into strings or
 * caught by QSignalSpy and compared with what each case expects.
 */
#include "features/users/people_list.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QSignalSpy>
#include <QTest>

using Action = PersonRow::Action;

// The painted people list: its buttons, the row press and the keyboard.
class TestPeopleList : public QObject {
    Q_OBJECT

    std::unique_ptr<PeopleListView> m_list;

    // With no action, the point is 20 pixels in from the row's left edge at half its height, a
    // point on the row away from its buttons. With an action, it is the centre of that button as
    // the delegate places it for that row's data.
    QPoint centreOf(int row, std::optional<Action> action) const {
        const QRect rect = m_list->visualRect(m_list->people()->index(row));
        if (!action)
            return rect.topLeft() + QPoint(20, rect.height() / 2);
        return m_list->rowDelegate()
            ->buttonRect(rect, m_list->people()->row(row), *action)
            .center();
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        // A new view per test keeps connections, focus and the current index from one test out of
        // the next.
        m_list = std::make_unique<PeopleListView>(true);
        m_list->resize(450, 300);
        // On the card it lies on.
        QPalette palette = m_list->palette();
        palette.setColor(QPalette::Window, darkTheme().colors.surface);
        m_list->setPalette(palette);
        // Without auto-fill the set window colour would not be painted, so the screenshot would
        // not show the list on its surface colour.
        m_list->setAutoFillBackground(true);
        m_list->people()->setRows(
            {{"1", "Lena Marsh", "lead@x", true, true, {Action::edit, Action::remove}, false},
             {"2", "Omar Reyes", "agent@x", false, false, {Action::edit, Action::remove}, true},
             {"3", "cy@x", std::nullopt, true, false, {Action::mail, Action::remove}, true}});
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    }
    void cleanup() { m_list.reset(); }

    void clicks_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("action");       // -1: the row itself
        QTest::addColumn<QString>("expected"); // "action:N", "row:N" or nothing
        // The number after the row is int(Action); these cases imply edit 0, mail 1 and remove 2.
        QTest::newRow("edit") << 1 << int(Action::edit) << "action:1:0";
        QTest::newRow("delete") << 1 << int(Action::remove) << "action:1:2";
        // Row 0 lists remove among its actions, yet a click on that button must emit nothing at
        // all.
        QTest::newRow("the lead's delete does nothing") << 0 << int(Action::remove) << "";
        QTest::newRow("mail") << 2 << int(Action::mail) << "action:2:1";
        QTest::newRow("row") << 2 << -1 << "row:2";
    }
    void clicks() {
        QFETCH(int, row);
        QFETCH(int, action);
        QFETCH(QString, expected);
        QStringList seen;
        connect(m_list.get(), &PeopleListView::actionPressed, this, [&seen](int r, Action a) {
            seen.append(QStringLiteral("action:%1:%2").arg(r).arg(int(a)));
        });
        connect(m_list.get(), &PeopleListView::rowPressed, this,
                [&seen](int r) { seen.append(QStringLiteral("row:%1").arg(r)); });
        // A -1 from the data becomes no action, so centreOf aims at the row itself instead of a
        // button.
        const std::optional<Action> button =
            action < 0 ? std::nullopt : std::optional<Action>(Action(action));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, centreOf(row, button));
        // An empty expected string stands for no signal at all, not for one empty entry.
        QCOMPARE(seen, expected.isEmpty() ? QStringList() : QStringList{expected});
        screenshot(m_list.get(), "people_list");
    }

    void keyboardRunsTheRowsActions() {
        QSignalSpy actions(m_list.get(), &PeopleListView::actionPressed);
        QSignalSpy rows(m_list.get(), &PeopleListView::rowPressed);
        m_list->setFocus();
        m_list->setCurrentIndex(m_list->people()->index(1));
        // On row 1, Return emits edit and Delete emits remove; on row 2, which has no edit, Return
        // emits only rowPressed.
        QTest::keyClick(m_list.get(), Qt::Key_Return);
        QTest::keyClick(m_list.get(), Qt::Key_Delete);
        m_list->setCurrentIndex(m_list->people()->index(2));
        QTest::keyClick(m_list.get(), Qt::Key_Return); // no edit button: opens the row
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0][1].value<Action>(), Action::edit);
        QCOMPARE(actions[1][1].value<Action>(), Action::remove);
        QCOMPARE(rows.size(), 1);
        // The accessible text joins the name, a role word and the address, separated by commas.
        QCOMPARE(m_list->people()->index(0).data(Qt::AccessibleTextRole).toString(),
                 QString("Lena Marsh, Admin, lead@x"));
    }
};

QTEST_MAIN(TestPeopleList)
#include "test_people_list.moc"
