/*
 * Builds the settings page for one data source. A handler that the registry creates from the key
 * feeds a header, a status card, action buttons, an optional accounts card and an activity card
 * inside a SettingsPageFrame; if creation fails, the page shows only an error line. redraw() is
 * the single place where handler state, busy state and first-load state reach the widgets. Actions
 * run as detached coroutines that check a QPointer to the page after each co_await, because the
 * page can be destroyed while they wait.
 */
#include "features/settings/sources_setup/data_source_settings_page.h"

#include "components/custom_popup_dialog.h"
#include "components/guide/interactive_guide_overlay.h"
#include "components/icon_button_widget.h"
#include "components/round_button_widget.h"
#include "components/text_label.h"
#include "components/wrap_layout.h"
#include "components/wrapping_label.h"
#include "core/app_error.h"
#include "core/clock.h"
#include "core/task_utils.h"
#include "datasources/data_source_registry.h"
#include "datasources/invalid_argument_error.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/guide_start_button.h"
#include "features/settings/sources_setup/settings_card_widget.h"
#include "features/settings/sources_setup/source_accounts_card.h"
#include "features/settings/sources_setup/source_logo_box.h"
#include "features/settings/sources_setup/sources_refresh_signal.h"
#include "features/settings/sources_setup/status_badge_widget.h"
#include "features/settings/sources_setup/status_sentence.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Router paths opened by the extra actions offered for the sharepoint and google-drive keys.
const QString kSharepointSites =
    QStringLiteral("/settings/sources-setup/sharepoint/sharepoint-addition");
const QString kGoogleDriveFiles =
    QStringLiteral("/settings/sources-setup/google-drive/google-drive-picker");

QFont weighted(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

// onSurface at alpha 180 of 255, used for the activity placeholder.
QColor faint() {
    QColor colour = darkTheme().colors.onSurface;
    colour.setAlpha(180);
    return colour;
}

// Changes only the WindowText role of a copy of the label's palette and leaves its other roles as
// they were.
void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Empties a layout recursively. Widgets go through deleteLater, so a button still inside its own
// click handler is not freed under it. Deleting a nested layout's item deletes that layout, after
// it has been emptied.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace

DataSourceSettingsPage::DataSourceSettingsPage(AuthProvider& auth, AppRouter& router, QString key,
                                               bool authStarted, bool startGuide,
                                               HandlerServices services, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_startGuide(startGuide)
    , m_clock(services.clock) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // An unknown key throws InvalidArgumentError; its text becomes the error view's message, or a
    // fixed fallback when that text is empty.
    try {
        m_handler = DataSourceRegistry::create(key, m_auth, std::move(services));
    } catch (const InvalidArgumentError& e) {
        m_errorText = e.text().isEmpty() ? QStringLiteral("Unknown data source") : e.text();
    }
    if (!m_handler) {
        buildErrorView();
        return;
    }
    setAccessibleName(m_handler->name() + QStringLiteral(" settings"));
    const QPointer<DataSourceSettingsPage> self(this);
    // The handler reports its own loading through this callback, which routes into the busy state;
    // the destructor removes the callback.
    m_handler->setOnLoading([self](bool loading) {
        if (self)
            self->_setLoading(loading);
    });
    buildMainView();
    redraw();
    // The constructor returns at once, with the frame's first-load state pending until _bootstrap
    // sets m_ready.
    startDetached(_bootstrap(authStarted), "Loading the source settings failed");
}

DataSourceSettingsPage::~DataSourceSettingsPage() {
    // Operations still running must not call back into a page that is going.
    if (m_handler)
        m_handler->setOnLoading({});
}

void DataSourceSettingsPage::buildErrorView() {
    // The per-source frame with no footer, busy indicator or back button, holding only the wrapped
    // message.
    SettingsFrameLayout layout = settings_frame::perSourceSettings;
    layout.cardPadding = 24;
    layout.footer = false;
    layout.busy = BusyIndicator::none;
    m_errorLine = textLabel(QStringLiteral("Could not load settings: ") + *m_errorText,
                            darkTheme().text.bodyMedium, QColor::fromRgba(0xFFF44336));
    m_errorLine->setWordWrap(true);
    m_frame = new SettingsPageFrame(layout, m_errorLine, {}, this);
    m_frame->backButton()->hide();
    QWidget::layout()->addWidget(m_frame);
}

void DataSourceSettingsPage::buildMainView() {
    const AppTheme& theme = darkTheme();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(16);
    m_logo = new SourceLogoBox(m_handler->iconPath(), header);
    headerRow->addWidget(m_logo);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(0);
    m_name = textLabel(m_handler->name(), weighted(theme.text.headlineSmall, QFont::Bold),
                       theme.colors.onSurface, header);
    nameColumn->addWidget(m_name);
    nameColumn->addSpacing(6);
    headerRow->addLayout(nameColumn, 1);
    column->addWidget(header);
    // The guide's steps find the header and each card through these keys.
    m_targets.set(kHeaderKey, header);

    column->addSpacing(20);
    const QPointer<DataSourceSettingsPage> self(this);
    // Starts the same guide that startGuide launches automatically, guarded in case the page is
    // gone by the time of the click.
    m_guideButton = makeGuideStartButton(
        [self] {
            if (self)
                startDetached(self->_startInteractiveGuide(), "Source guide");
        },
        content);
    column->addWidget(m_guideButton, 0, Qt::AlignLeft);
    column->addSpacing(12);

    auto* statusCard = new SettingsCardWidget(QStringLiteral("Connection Status"), content);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(0);
    statusRow->addWidget(textLabel(QStringLiteral("Status: "), theme.text.bodyMedium,
                                   theme.colors.onSurface, statusCard));
    m_badge = new StatusBadgeWidget(m_handler->status(), statusCard);
    statusRow->addWidget(m_badge);
    statusRow->addStretch(1);
    statusCard->content()->addLayout(statusRow);
    statusCard->content()->addSpacing(8);
    m_sentence = new WrappingLabel(statusCard);
    m_sentence->setFont(theme.text.bodyMedium);
    statusCard->content()->addWidget(m_sentence);
    column->addWidget(statusCard);
    m_targets.set(kStatusKey, statusCard);

    column->addSpacing(16);
    m_actionsCard = new SettingsCardWidget(QStringLiteral("Actions"), content);
    auto* actionsBox = new QWidget(m_actionsCard);
    // Spacing 12; the fixed-width buttons flow onto further lines when the card is narrow.
    m_actions = new WrapLayout(12, actionsBox);
    m_actionsCard->content()->addWidget(actionsBox);
    column->addWidget(m_actionsCard);
    m_targets.set(kActionsKey, m_actionsCard);

    // The accounts card exists only for multi-tenant handlers; otherwise accountsCard() and
    // accountList() return null, and redrawAccounts does nothing.
    if (m_handler->supportsMultiTenant()) {
        column->addSpacing(16);
        m_accountsCard = new SourceAccountsCard(m_handler->multiTenantTitle(), content);
        connect(m_accountsCard, &SourceAccountsCard::addPressed, this,
                [this] { startDetached(_onReconnect(true), "Adding an account failed"); });
        connect(m_accountsCard, &SourceAccountsCard::removePressed, this,
                [this](const QString& id, const QString& name) {
                    startDetached(_onRemoveTenant(id, name), "Removing an account failed");
                });
        column->addWidget(m_accountsCard);
        m_targets.set(kAccountsKey, m_accountsCard);
    }

    column->addSpacing(16);
    auto* activityCard = new SettingsCardWidget(QStringLiteral("Activity"), content);
    activityCard->content()->addWidget(textLabel(QStringLiteral("No recent activity to display."),
                                                 theme.text.bodyMedium, faint(), activityCard));
    column->addWidget(activityCard);
    m_targets.set(kActivityKey, activityCard);

    m_frame = new SettingsPageFrame(
        settings_frame::perSourceSettings, content, [this] { _onBackPressed(); }, this);
    m_frame->setFirstLoadPending(true);
    QWidget::layout()->addWidget(m_frame);
}

QList<RoundButtonWidget*> DataSourceSettingsPage::actionButtons() const {
    return m_actionButtons;
}

RoundButtonWidget* DataSourceSettingsPage::actionButton(const QString& label) const {
    // Matches on the visible label and returns the first match, or null when that action is not
    // offered in the current status.
    for (RoundButtonWidget* button : m_actionButtons) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

void DataSourceSettingsPage::redraw() {
    if (!m_handler)
        return;
    // Runs after every state change: from startup, from the handler's loading callback and at the
    // end of each action.
    m_frame->setFirstLoadPending(!m_ready);
    m_frame->setBusy(m_busy);
    const SourceStatus status = m_handler->status();
    m_logo->setStatus(status);
    m_badge->setStatus(status);
    // Uses the injected clock when one was given, and the system time otherwise.
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    const StatusSentence sentence = statusSentence(status, m_handler->getAuthExpiry(m_auth),
                                                   m_handler->getAuthedDate(m_auth), now);
    m_sentence->setText(sentence.text);
    setColour(m_sentence, sentence.color);
    // While busy the layer over the page holds the focus and gives it back to the button it
    // came from as it goes, so that button must still be there: the actions follow afterwards.
    if (!m_busy)
        redrawActions();
    redrawAccounts();
}

void DataSourceSettingsPage::redrawActions() {
    // One planned button: its label, a fixed pixel width, and the work it runs.
    struct Action {
        QString label;
        int width;
        std::function<void()> run;
    };
    const SourceStatus status = m_handler->status();
    const bool connected = status == SourceStatus::connected;
    const QPointer<DataSourceSettingsPage> self(this);
    const auto reconnect = [self] {
        if (self)
            startDetached(self->_onReconnect(false), "Connecting the source failed");
    };
    QList<Action> actions;
    // The set depends on the status. Not connected gives Connect and Check Connection; connected
    // gives Disconnect, Check Connection and Reconnect; during authorization only Check Connection
    // appears. The key-specific link is added after these.
    if (status != SourceStatus::authInProgress && !connected)
        actions.append({QStringLiteral("Connect"), 160, reconnect});
    if (connected)
        actions.append({QStringLiteral("Disconnect"), 160, [self] {
                            if (self)
                                self->_onDisconnect();
                        }});
    actions.append({QStringLiteral("Check Connection"), 200, [self] {
                        if (self)
                            startDetached(self->_onCheckConnection(), "Checking the source failed");
                    }});
    if (connected)
        actions.append({QStringLiteral("Reconnect"), 160, reconnect});
    // Extra links chosen by the handler's key rather than by the status.
    if (m_handler->key() == QLatin1String("sharepoint"))
        actions.append({QStringLiteral("Sharepoint Sites"), 200, [self] {
                            if (self)
                                self->m_router.go(kSharepointSites);
                        }});
    if (m_handler->key() == QLatin1String("google-drive"))
        actions.append({QStringLiteral("Google Drive Files"), 220, [self] {
                            if (self)
                                self->m_router.go(kGoogleDriveFiles);
                        }});

    // The same buttons stay: one built anew would take the keyboard focus away from the button
    // just pressed, on every redraw while its action runs.
    const bool same = std::equal(
        actions.cbegin(), actions.cend(), m_actionButtons.cbegin(), m_actionButtons.cend(),
        [](const Action& a, const auto* b) { return a.label == b->text(); });
    if (same)
        return;
    // A button that had the focus hands it to its namesake, else to the first button.
    auto* focused = qobject_cast<RoundButtonWidget*>(QApplication::focusWidget());
    // The focus is carried over only when one of this page's action buttons held it.
    const QString focusedLabel = m_actionButtons.contains(focused) ? focused->text() : QString();
    clearLayout(m_actions);
    m_actionButtons.clear();
    RoundButtonWidget* focusNext = nullptr;
    for (Action& action : actions) {
        auto* button = new RoundButtonWidget(action.label, std::move(action.run), true,
                                             m_actions->parentWidget());
        button->setFixedWidth(action.width);
        m_actions->addWidget(button);
        m_actionButtons.append(button);
        // The namesake wins even after the first button has been picked. With focus on Connect, a
        // connected status yields Disconnect, Check Connection and Reconnect, and the focus lands
        // on Disconnect. If nothing here had the focus, focusNext stays null and the focus is left
        // where it was.
        if (action.label == focusedLabel || (!focusedLabel.isEmpty() && !focusNext))
            focusNext = button;
    }
    if (focusNext) {
        // A widget put in a shown layout shows only later; hidden, it cannot take the focus.
        focusNext->show();
        focusNext->setFocus(Qt::OtherFocusReason);
    }
}

SettingsCardWidget* DataSourceSettingsPage::accountsCard() const {
    return m_accountsCard;
}

AccountListView* DataSourceSettingsPage::accountList() const {
    return m_accountsCard ? m_accountsCard->list() : nullptr;
}

void DataSourceSettingsPage::redrawAccounts() {
    if (!m_accountsCard)
        return;
    // The gap before the card stays when it is not drawn.
    m_accountsCard->setVisible(m_handler->status() == SourceStatus::connected);
    // showState chooses what the card shows from whether tenants are still loading and whether the
    // list is empty.
    m_accountsCard->showState(m_accountsLoading, m_tenants.isEmpty());
}

void DataSourceSettingsPage::_setLoading(bool loading) {
    // Set both by the handler's callback and around a tenant removal; redraw leaves the action
    // buttons alone until this is false again.
    m_busy = loading;
    redraw();
}

QCoro::Task<> DataSourceSettingsPage::_bootstrap(bool authStarted) {
    const QPointer<DataSourceSettingsPage> self(this);
    DataSourceHandler* handler = m_handler.get();
    // The page opened as authorization starts, so it becomes ready at once instead of checking the
    // status; the connect runs on its own.
    if (authStarted) {
        // connect() marks the source as in progress as it starts, and puts the status back
        // when it opens nothing.
        startDetached(startAuthorization(), "Connecting the source failed");
        m_ready = true;
        redraw();
        _maybeStartGuideIfReady();
        co_return;
    }
    try {
        // A failed check is only logged and the page carries on with whatever status the handler
        // holds.
        co_await handler->checkStatus();
    } catch (const std::exception& e) {
        // An unreadable authorization record: the page stays usable, the source not connected.
        std::fprintf(stderr, "Checking the source failed: %s\n", e.what());
    }
    if (!self)
        co_return;
    m_ready = true;
    // Redraws and then, for multi-tenant sources, loads the accounts.
    co_await showCheckedStatus();
    if (!self)
        co_return;
    _maybeStartGuideIfReady();
}

// The shared ending of startup, of the connection check and of a disconnect.
QCoro::Task<> DataSourceSettingsPage::showCheckedStatus() {
    redraw();
    if (m_handler->supportsMultiTenant())
        co_await _loadTenants();
}

QCoro::Task<> DataSourceSettingsPage::startAuthorization() {
    const QPointer<DataSourceSettingsPage> self(this);
    try {
        // An AppError shows the connect-failure popup; only other exceptions escape this
        // coroutine.
        co_await m_handler->connect();
    } catch (const AppError& e) {
        if (self)
            showConnectFailure(e.text());
        co_return;
    }
    if (self)
        redraw();
}

QCoro::Task<> DataSourceSettingsPage::_loadTenants() {
    const QPointer<DataSourceSettingsPage> self(this);
    // Setting this and redrawing first lets the card show its loading state while the fetch runs.
    m_accountsLoading = true;
    redraw();
    // Exceptions from the fetch reach the caller; _onRemoveTenant reports them as a failed
    // removal.
    QList<TenantInfo> tenants = co_await m_handler->fetchTenants();
    if (!self)
        co_return;
    m_tenants = std::move(tenants);
    if (m_accountsCard)
        m_accountsCard->setTenants(m_tenants);
    m_accountsLoading = false;
    redraw();
}

QCoro::Task<> DataSourceSettingsPage::_onCheckConnection() {
    const QPointer<DataSourceSettingsPage> self(this);
    DataSourceHandler* handler = m_handler.get();
    try {
        co_await handler->checkStatus();
    } catch (const std::exception&) {
        // The status stays not connected; nothing changed that the overview must reload.
        if (self)
            redraw();
        co_return;
    }
    if (!self)
        co_return;
    co_await showCheckedStatus();
    if (!self)
        co_return;
    // Other pages are told to reload only after a check that succeeded.
    emitSourcesRefresh();
}

QCoro::Task<> DataSourceSettingsPage::_onReconnect(bool addAccount) {
    const QPointer<DataSourceSettingsPage> self(this);
    DataSourceHandler* handler = m_handler.get();
    try {
        // Adding an account and reconnecting differ only in the handler call; both end in a redraw
        // and a refresh.
        if (addAccount)
            co_await handler->addTenant();
        else
            co_await handler->reconnect();
    } catch (const AppError& e) {
        if (self)
            showConnectFailure(e.text());
        co_return;
    }
    if (!self)
        co_return;
    redraw();
    emitSourcesRefresh();
}

void DataSourceSettingsPage::showConnectFailure(const QString& text) {
    // Redrawing first puts the status back on screen before the popup opens over the page.
    redraw();
    startDetached(CustomPopupDialog::show(this, text, QStringLiteral("Connect failed")),
                  "Showing a failure failed");
}

void DataSourceSettingsPage::_onDisconnect() {
    const QString name = m_handler->name();
    // Multi-tenant sources warn that every connected tenant goes as well.
    const QString message =
        m_handler->supportsMultiTenant()
            ? QStringLiteral("This will disconnect ") + name +
                  QStringLiteral(" from your tenant. In addition it will remove ALL connected "
                                 "tenants.\nYou can reconnect at any time.")
            : QStringLiteral("This will disconnect ") + name +
                  QStringLiteral(" from your tenant. You can reconnect at any time.");
    const QPointer<DataSourceSettingsPage> self(this);
    startDetached(CustomPopupDialog::show(this, message,
                                          QStringLiteral("Disconnect ") + name + QLatin1Char('?'),
                                          QStringLiteral("Cancel"), QStringLiteral("Disconnect"),
                                          [self] {
                                              if (self)
                                                  startDetached(self->disconnectConfirmed(),
                                                                "Disconnecting the source failed");
                                          }),
                  "Showing a confirmation failed");
}

QCoro::Task<> DataSourceSettingsPage::disconnectConfirmed() {
    const QPointer<DataSourceSettingsPage> self(this);
    DataSourceHandler* handler = m_handler.get();
    // Errors from disconnect are not caught here and end the coroutine before any status check.
    co_await handler->disconnect();
    if (!self)
        co_return;
    try {
        // The status is read again after disconnecting, so the badge, sentence and buttons reflect
        // what the handler now reports.
        co_await handler->checkStatus();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Checking the source failed: %s\n", e.what());
    }
    if (!self)
        co_return;
    co_await showCheckedStatus();
    if (!self)
        co_return;
    emitSourcesRefresh();
}

QCoro::Task<> DataSourceSettingsPage::_onRemoveTenant(QString tenantId, QString tenantName) {
    const QPointer<DataSourceSettingsPage> self(this);
    DataSourceHandler* handler = m_handler.get();
    // The page is busy for the whole removal, so redraw leaves the action buttons alone until it
    // finishes.
    _setLoading(true);
    bool failed = false;
    try {
        co_await handler->removeTenant(tenantId);
        if (!self)
            co_return;
        // The notice is not awaited; the account list reloads while it is open.
        startDetached(CustomPopupDialog::show(this,
                                              tenantName + QStringLiteral(" has been removed."),
                                              QStringLiteral("Removed")),
                      "Showing a notice failed");
        co_await _loadTenants();
        if (!self)
            co_return;
        emitSourcesRefresh();
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        startDetached(CustomPopupDialog::show(this,
                                              QStringLiteral("Failed to remove ") + tenantName +
                                                  QStringLiteral(". Please try again or contact "
                                                                 "your administrator."),
                                              QStringLiteral("Remove failed")),
                      "Showing a failure failed");
    // Clears the busy state after either outcome; that redraw rebuilds the actions if the status
    // changed.
    _setLoading(false);
}

void DataSourceSettingsPage::_onBackPressed() {
    // Only an authorization in progress prompts a warning; any other status, or a page without a
    // handler, goes straight back.
    if (!m_handler || m_handler->status() != SourceStatus::authInProgress) {
        goToSourcesSetup(m_router);
        return;
    }
    const QPointer<DataSourceSettingsPage> self(this);
    startDetached(
        CustomPopupDialog::show(
            this,
            QStringLiteral("You are about to leave the setup page whilst an active authentication "
                           "is on-going.\nGoing back now could result in having to do the "
                           "authentication from scratch for this datasource.\nDo you wish to "
                           "continue?"),
            QStringLiteral("Warning"), QStringLiteral("Stay"), QStringLiteral("Go Back"),
            [self] {
                if (self)
                    goToSourcesSetup(self->m_router);
            }),
        "Showing a warning failed");
}

void DataSourceSettingsPage::_maybeStartGuideIfReady() {
    // Runs at most once per page: only when asked for at construction, and only after the first
    // status is known.
    if (!m_startGuide || m_guideStarted || !m_ready)
        return;
    m_guideStarted = true;
    const QPointer<DataSourceSettingsPage> self(this);
    // Queued, so the guide starts after the current event has finished, and only if the page is
    // visible by then.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible())
                startDetached(self->_startInteractiveGuide(), "Source guide");
        },
        Qt::QueuedConnection);
}

QList<InteractiveGuideStep> DataSourceSettingsPage::_buildGuideSteps() {
    if (!m_handler)
        return {};
    const QString name = m_handler->name();
    const auto step = [](QString key, QString title, QString text,
                         InteractiveGuideTooltipPosition position) {
        InteractiveGuideStep made;
        made.targetKey = std::move(key);
        made.title = std::move(title);
        made.description = std::move(text);
        made.tooltipPosition = position;
        return made;
    };
    using enum InteractiveGuideTooltipPosition;
    QList<InteractiveGuideStep> steps;
    steps.append(step(kHeaderKey, name + QStringLiteral(" settings overview"),
                      QStringLiteral("This page is your control center for the ") + name +
                          QStringLiteral(" connector."),
                      bottom));
    steps.append(step(kStatusKey, QStringLiteral("Review connection status"),
                      QStringLiteral("Use this status panel to confirm whether the source is "
                                     "connected and healthy."),
                      automatic));
    steps.append(step(kActionsKey, QStringLiteral("Run connect and verification actions"),
                      QStringLiteral("These controls let you connect, disconnect, reconnect, and "
                                     "re-check source status."),
                      automatic));
    // The accounts step appears under the same condition that shows the card in redrawAccounts, so
    // it never points at a hidden card.
    if (m_handler->supportsMultiTenant() && m_handler->status() == SourceStatus::connected)
        steps.append(step(kAccountsKey, QStringLiteral("Manage connected accounts"),
                          QStringLiteral("For multi-account sources, add and remove connected "
                                         "accounts here."),
                          automatic));
    steps.append(step(kActivityKey, QStringLiteral("Check source activity"),
                      QStringLiteral("Use this section to review recent source activity as this "
                                     "area is expanded."),
                      top));
    return steps;
}

QCoro::Task<> DataSourceSettingsPage::_startInteractiveGuide() {
    if (!m_handler)
        co_return;
    // The steps are built when the guide starts, so they match the status at that moment.
    co_await showInteractiveGuide(this, m_targets, _buildGuideSteps());
}
