/*
 * Runs the sign-in popups once for the page it wraps. The constructor takes a snapshot of the
 * sign-in flags, and only when there is a snapshot does the first showEvent schedule the sequence
 * for the next event-loop turn. The sequence shows the welcome popup if it was never seen, or else
 * the set-up reminder if set-up is pending and not yet notified. The greeting overlay follows
 * unless the user went to the settings or the wrapper is hidden, and then dialogsFinished is
 * emitted. A QPointer check follows every await, because the wrapper can be destroyed while a
 * popup is open.
 */
#include "shell/popups/logged_in_flow_wrapper.h"

#include "components/overlay_host.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/account.h"
#include "providers/auth_provider.h"
#include "shell/popups/greeting_popup_widget.h"
#include "shell/popups/setup_needed_popup.h"
#include "shell/popups/welcome_message_popup.h"
#include "shell/router/app_router.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kFadeInMs = 200;
const QColor kGreetingBarrier(0, 0, 0, 115); // 45 %

} // namespace

LoggedInFlowWrapper::LoggedInFlowWrapper(AppRouter& router, QWidget* content, QWidget* parent)
    : ContentFrame(parent)
    , m_router(router)
    , m_auth(router.authProvider()) {
    if (content)
        replaceContent(content);
    if (m_auth)
        m_snapshot = Snapshot{m_auth->welcomeSeen(), m_auth->tenantSetupPending() == true,
                              m_auth->initStateNotified() == true, m_auth->leadOfTenant()};
}

void LoggedInFlowWrapper::showEvent(QShowEvent* event) {
    ContentFrame::showEvent(event);
    // m_started limits the sequence to the first show of this wrapper; without a snapshot there is
    // nothing to decide from.
    if (m_started || !m_snapshot)
        return;
    m_started = true;
    // After the page's first frame, not in the middle of building it.
    QTimer::singleShot(0, this, [this] {
        startDetached(_showDialogsIfNeeded(), "The popups after sign-in failed");
    });
}

bool LoggedInFlowWrapper::isOnScreen() const {
    return isVisibleTo(window());
}

QCoro::Task<> LoggedInFlowWrapper::_showDialogsIfNeeded() {
    // The QPointer goes null if the wrapper is destroyed during any await; after that no member
    // may be touched.
    const QPointer<LoggedInFlowWrapper> self(this);
    // Copied so that the decisions use the flags as they were at construction, even after the
    // popups change the provider's state.
    const Snapshot state = *m_snapshot;
    bool leftForSettings = false;
    if (!state.welcomeSeen)
        leftForSettings = co_await _showWelcomeMessagePopup();
    else if (state.tenantSetupPending && !state.initStateNotified)
        leftForSettings = co_await _showSetupIsNeededPopup();
    if (!self)
        co_return;
    // No greeting after leaving for the settings, or when the wrapper is no longer visible in its
    // window, for example because the router has already switched pages.
    if (!leftForSettings && isOnScreen()) {
        co_await _showGreetingOverlay();
        if (!self)
            co_return;
    }
    // Reached only while the wrapper exists. An opened greeting is still up here, because
    // _showGreetingOverlay returns right after opening it.
    emit dialogsFinished();
}

QCoro::Task<bool> LoggedInFlowWrapper::_showWelcomeMessagePopup() {
    const QPointer<LoggedInFlowWrapper> self(this);
    // The provider and router are bound before the await because they cannot be reached through
    // this once the wrapper is gone; both must outlive the popup.
    AuthProvider& auth = *m_auth;
    AppRouter& router = m_router;
    const auto choice = co_await WelcomeMessagePopup::ask(this, m_snapshot->leadOfTenant);
    // Seen by any answer; the flag is kept for the next start.
    if (choice != WelcomeMessagePopup::Choice::unanswered)
        startDetached(auth.markWelcomeAsSeen(), "Keeping the welcome as seen failed");
    if (!self)
        co_return false;
    switch (choice) {
    // Both settings choices navigate and return true, which suppresses the greeting.
    case WelcomeMessagePopup::Choice::guideMe:
        router.go(QStringLiteral("/settings?guide=true"));
        co_return true;
    case WelcomeMessagePopup::Choice::goToSettings:
        router.go(QStringLiteral("/settings"));
        co_return true;
    case WelcomeMessagePopup::Choice::closed:
    case WelcomeMessagePopup::Choice::unanswered:
        break;
    }
    co_return false;
}

QCoro::Task<bool> LoggedInFlowWrapper::_showSetupIsNeededPopup() {
    const QPointer<LoggedInFlowWrapper> self(this);
    AuthProvider& auth = *m_auth;
    AppRouter& router = m_router;
    const auto choice = co_await SetupNeededPopup::ask(this);
    if (!self)
        co_return false;
    switch (choice) {
    case SetupNeededPopup::Choice::goToSettings:
        // Both real answers mark the reminder as notified; only a dismissal leaves it to come
        // back.
        auth.markInitStateNotified();
        router.go(QStringLiteral("/settings"));
        co_return true;
    case SetupNeededPopup::Choice::remindLater:
        auth.markInitStateNotified();
        break;
    case SetupNeededPopup::Choice::dismissed:
        // Not an answer: the reminder comes back when the signed-in pages are entered again.
        break;
    }
    co_return false;
}

QCoro::Task<> LoggedInFlowWrapper::_showGreetingOverlay() {
    // Without a token the greeting cannot be fetched, so the sequence just ends.
    const std::optional<QString> token = m_auth->jwtToken();
    if (!token)
        co_return;
    const QPointer<LoggedInFlowWrapper> self(this);
    QString greeting;
    try {
        greeting = co_await wembra_ai_handler::fetchGreeting(*token);
    } catch (const std::exception&) {
        co_return; // a greeting is a nicety: its failure is silent
    }
    // Checked again after the fetch, since the wrapper may have been destroyed or hidden while it
    // waited.
    if (!self || !isOnScreen())
        co_return;
    // When no host is found above the wrapper, the greeting is dropped.
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        co_return;

    auto* card = new GreetingPopupWidget(greeting);
    OverlayOptions options;
    options.barrierColor = kGreetingBarrier;
    options.barrierLabel = tr("Close greeting");
    // It comes by itself, right after the set-up reminder: a click beside it that was on its
    // way to the title bar's gear still reaches the gear.
    options.barrierPassesClicks = true;
    OverlayLayer* layer = host->open(card, options, this);
    // m_greetingLayer is a QPointer, so it clears itself once the layer is destroyed.
    m_greetingLayer = layer;
    connect(card, &GreetingPopupWidget::clicked, layer, &OverlayLayer::dismiss);
    // The layer is dismissed when the wrapper is destroyed, so the greeting never outlives its
    // page.
    connect(this, &QObject::destroyed, layer, &OverlayLayer::dismiss);

    // Starts fully transparent; the effect and the animation are both children of the card.
    // DeleteWhenStopped frees the animation once its 200 ms have run.
    auto* fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0.0);
    card->setGraphicsEffect(fade);
    auto* fadeIn = new QPropertyAnimation(fade, "opacity", card);
    fadeIn->setDuration(kFadeInMs);
    fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    // The effect only costs while it fades; afterwards the card paints as usual.
    connect(fadeIn, &QPropertyAnimation::finished, card,
            [card] { card->setGraphicsEffect(nullptr); });
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}
