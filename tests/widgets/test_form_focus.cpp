#include "components/icon_button_widget.h"
#include "components/overlay_host.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/popups/welcome_message_popup.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/task_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

// Pages whose purpose is a form, opened through the router: the keyboard focus is in the first
// empty field as soon as the page shows, so typing straight away fills it; gone elsewhere and
// come back to, a page keeps the focus where it was left.
class TestFormFocus : public QObject {
    Q_OBJECT

    FakeSecureStore m_store;
    FakeClock m_clock;
    NotificationScheduler m_scheduler;
    std::unique_ptr<AuthProvider> m_auth;
    SignInState m_state;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<RouterView> m_view;

    void start(bool signedIn, const QString& location, bool welcomeSeen = true) {
        // Nobody stored: the pages that read the sign-in state find nobody signed in.
        m_auth =
            std::make_unique<AuthProvider>(AuthProvider::Services{m_store, m_clock, m_scheduler});
        QTRY_VERIFY(!m_auth->isLoading());
        if (welcomeSeen)
            awaitTask(m_auth->markWelcomeAsSeen()); // no welcome over the signed-in pages
        m_state = {false, signedIn};
        m_router = std::make_unique<AppRouter>([this] { return m_state; }, m_auth.get());
        m_router->go(location);
        m_view = std::make_unique<RouterView>(*m_router);
        m_view->resize(1000, 800);
        m_view->show();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }

    static QLineEdit* focusedField() {
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    static QString focusedName() {
        return focusedField() ? focusedField()->accessibleName() : QString();
    }

    // Types into the window, as the keyboard does: the keys go wherever the focus is.
    void typeIntoWindow(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(m_view->windowHandle(), c.toLatin1());
    }

private slots:
    void cleanup() {
        m_view.reset();
        settle(); // a popup's waiters finish on the event loop
        m_router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_auth.reset();
        m_store = FakeSecureStore();
    }

    void theFirstEmptyFieldHasTheFocus_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field"); // its accessible name

        QTest::newRow("sign-in") << false << "/login"
                                 << "Username";
        QTest::newRow("account verification") << false << "/login/verify"
                                              << "Email address";
        QTest::newRow("forgotten password") << false << "/login/forgot"
                                            << "Email address";
        QTest::newRow("forgotten password, the code")
            << false << "/login/forgot/continue?email=lena%40firm.example"
            << "Verification code";
        QTest::newRow("password change") << true << "/settings/reset-password"
                                         << "Email address";
        QTest::newRow("password change, the code")
            << true << "/settings/reset-password/continue/lena%40firm.example"
            << "Verification code";
    }
    void theFirstEmptyFieldHasTheFocus() {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, field);
        start(signedIn, location);
        QTRY_COMPARE(focusedName(), field);
        QVERIFY(m_view->page()->isAncestorOf(focusedField()));

        QLineEdit* first = focusedField();
        typeIntoWindow(QStringLiteral("123"));
        QVERIFY(first->text().endsWith(QStringLiteral("123")));
    }

    // A page that opens under a popup (the welcome after a first sign-in) leaves the keyboard
    // to the popup; once it has closed, the page's first field has it.
    void underAPopupTheFieldHasTheFocusOnceItCloses() {
        start(true, QStringLiteral("/settings/reset-password"), false);
        OverlayHost* host = OverlayHost::of(m_view.get());
        QTRY_VERIFY(host->topLayer());
        auto* welcome = qobject_cast<WelcomeMessagePopup*>(host->topLayer()->content());
        QVERIFY(welcome);
        settle();
        QVERIFY(!focusedField());
        QVERIFY(host->topLayer()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == host->topLayer());
        QTest::mouseClick(welcome->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(focusedName(), QStringLiteral("Email address"));
        typeIntoWindow(QStringLiteral("ab"));
        QCOMPARE(focusedField()->text(), QStringLiteral("ab"));
    }

    // The page beneath a child page keeps its own focus: back from the code page, the start
    // page has the focus in the field as the user left it.
    void aPageShownAgainKeepsTheFocusItHad() {
        start(true, QStringLiteral("/settings/reset-password"));
        QTRY_VERIFY(focusedField());
        QLineEdit* email = focusedField();
        typeIntoWindow(QStringLiteral("ab"));
        m_router->go(QStringLiteral("/settings/reset-password/continue/ab"));
        QTRY_COMPARE(focusedName(), QStringLiteral("Verification code"));
        m_router->go(QStringLiteral("/settings/reset-password"));
        QTRY_COMPARE(focusedField(), email);
        QCOMPARE(email->text(), QStringLiteral("ab"));
    }
};

QTEST_MAIN(TestFormFocus)
#include "test_form_focus.moc"
