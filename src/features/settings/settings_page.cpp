/*
 * Builds the settings hub: a centred column, at most kMaximumWidth wide, with a heading above a
 * scrolling list of rows. Each row is kept with a predicate and an optional warning function over
 * the sign-in snapshot. showState applies these to set visibility and warnings, and it rebuilds
 * the list of shown rows. refresh takes a new snapshot and redraws only when it differs; it runs
 * on the provider's change while the hub is visible and on each show. Guide steps point at widgets
 * registered in m_targets by key.
 */
#include "features/settings/settings_page.h"

#include "components/guide/interactive_guide_overlay.h"
#include "components/scroll_bar_names.h"
#include "components/text_label.h"
#include "core/task_utils.h"
#include "features/settings/list_item_navigation_widget.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "shell/router/app_router.h"
#include "shell/window/window_header_bar_widget.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Pixel spacings: between heading and list, above the heading, and on the page's left and right.
constexpr int kColumnGap = 35;
constexpr int kTopGap = 10;
constexpr int kSideMargin = 16;

// Who has which row, and what its warning says, by the sign-in state.
using Snapshot = SettingsHubSnapshot;
bool forEveryone(const Snapshot&) {
    return true;
}
bool forLead(const Snapshot& s) {
    return s.isLead;
}
bool forLeadOrAgent(const Snapshot& s) {
    return s.isLead || s.isAgent;
}
bool forSharePointLead(const Snapshot& s) {
    return s.isLead && s.sharepointAuthed;
}
// Reports show for anyone with a connected source, and for a client even without one.
bool forReports(const Snapshot& s) {
    return s.isSourceConnected || s.isClient;
}
std::optional<QString> companyWarning(const Snapshot& s) {
    if (s.isCompanyFilled)
        return std::nullopt;
    return SettingsPage::tr("Please fill out the company information.");
}
std::optional<QString> sourcesWarning(const Snapshot& s) {
    if (s.isSourceConnected)
        return std::nullopt;
    return SettingsPage::tr("Please connect at least one Source.");
}
// Any non-zero count warns; a count of 3 gives "There are 3 users that do not have any
// permissions."
std::optional<QString> permissionsWarning(const Snapshot& s) {
    if (s.usersMissingPerms == 0)
        return std::nullopt;
    return QStringLiteral("There are ") + QString::number(s.usersMissingPerms) +
           QStringLiteral(" users that do not have any permissions.");
}

} // namespace

SettingsPage::SettingsPage(AuthProvider& auth, ChatProvider& chat, AppRouter& router,
                           bool startGuide, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_chat(chat)
    , m_router(router)
    , m_startGuide(startGuide)
    , m_snapshot(SettingsHubSnapshot::of(auth)) {
    setObjectName(QStringLiteral("settingsPage"));
    const AppTheme& theme = darkTheme();

    auto* page = new QVBoxLayout(this);
    // The page runs under the title bar.
    page->setContentsMargins(kSideMargin, WindowHeaderBarWidget::kHeight, kSideMargin, 0);
    auto* centring = new QHBoxLayout;
    centring->setContentsMargins(0, 0, 0, 0);
    page->addLayout(centring, 1);

    auto* column = new QWidget(this);
    column->setMaximumWidth(kMaximumWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kColumnGap);
    stack->addSpacing(kTopGap);
    m_heading =
        textLabel(tr("Settings"), theme.text.titleLarge, theme.colors.onInverseSurface, column);
    stack->addWidget(m_heading, 0, Qt::AlignLeft);
    // The heading is the guide's first target.
    m_targets.set(kHeadingKey, m_heading);

    m_list = new QScrollArea(column);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->verticalScrollBar()->setStyleSheet(thinScrollBarStyle(0, 0));
    // The rows' buttons are the stops for Tab, and bring their rows into view.
    m_list->setFocusPolicy(Qt::NoFocus);
    nameScrollBars(m_list, tr("settings"));
    // The rows are stacked with no spacing in a box that the scroll area resizes to its own width.
    m_rowsBox = new QWidget(m_list);
    auto* rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_list->setWidget(m_rowsBox);
    m_rowsBox->setAutoFillBackground(false); // the scroll area turns it on
    stack->addWidget(m_list, 1);

    // The column's stretch factor of 100 against the two 1s keeps it centred and takes nearly all
    // the width, up to its 600 px maximum; the outer stretches take the rest.
    centring->addStretch(1);
    centring->addWidget(column, 100);
    centring->addStretch(1);

    // Rows show in the order they are registered, and each keeps its predicate and warning for
    // showState.
    addRow(
        kInteractiveGuideKey, tr("Interactive Guide"),
        tr("Start a step-by-step walkthrough of the key setup areas."),
        [this] { startDetached(_startInteractiveGuide(), "Settings guide"); }, forLead);
    // An empty key registers no guide target for the row.
    addLink({}, tr("Reset Password"), tr("Change your password."),
            QStringLiteral("/settings/reset-password"), forEveryone);
    addLink(kSetupGuideKey, tr("Setup Guide"),
            tr("Please check out the written guide, if you're new here."),
            QStringLiteral("/settings/setup-guide"), forLead);
    addLink({}, tr("Company Information"), tr("Manage company details and subscription."),
            QStringLiteral("/settings/company-profile"), forLead, companyWarning);
    addLink(kConnectedSourcesKey, tr("Connected Sources"),
            tr("Manage connected sources to AskWembraAI."),
            QStringLiteral("/settings/sources-setup"), forLead, sourcesWarning);
    addLink(kSharepointCacheKey, tr("SharePoint Cache Status"),
            tr("Manage and view the SharePoint Cache."), QStringLiteral("/settings/cache-status"),
            forSharePointLead);
    addLink(kManageUsersKey, tr("Manage users"),
            tr("Add and remove your team members here, allowing your team to get started. In "
               "addition, you can also manage all your clients here."),
            QStringLiteral("/settings/user-setup"), forLeadOrAgent);
    addLink(kUserPermissionsKey, tr("User Permissions"),
            tr("Manage permissions of added users per source."),
            QStringLiteral("/settings/user-permissions"), forLeadOrAgent, permissionsWarning);
    addLink(kReportSetupKey, tr("Report Setup"), tr("Manage daily, weekly and monthly reports."),
            QStringLiteral("/settings/reports-setup"), forReports);
    // Logout is added directly, with no description, and is shown to everyone. As for the other
    // rows, its lines widget is the guide target, not the row itself.
    auto* logoutRow = new ListItemNavigationWidget(
        tr("Logout"), std::nullopt, std::nullopt, [this] { logout(); }, m_rowsBox);
    rows->addWidget(logoutRow);
    m_allRows.append({logoutRow, forEveryone, nullptr});
    m_targets.set(kLogoutKey, logoutRow->lines());
    // The stretch keeps the rows at the top when they are shorter than the list.
    rows->addStretch(1);
    // Applies the constructor's snapshot before the hub is shown.
    showState();

    // While the hub shows, it follows the sign-in state; beneath another page it catches up
    // when it is shown again.
    connect(&m_auth, &AuthProvider::changed, this, [this] {
        // A hidden hub skips the work; showEvent calls refresh when the hub comes back.
        if (isVisible())
            refresh();
    });
}

void SettingsPage::addRow(const QString& key, const QString& title, const QString& description,
                          std::function<void()> onPressed, ShownWhen shown, WarningOf warning) {
    auto* row = new ListItemNavigationWidget(title, description, std::nullopt, std::move(onPressed),
                                             m_rowsBox);
    // The box's layout is the QVBoxLayout made in the constructor, so the cast holds.
    static_cast<QVBoxLayout*>(m_rowsBox->layout())->addWidget(row);
    m_allRows.append({row, shown, warning});
    if (!key.isEmpty())
        m_targets.set(key, row->lines());
}

void SettingsPage::addLink(const QString& key, const QString& title, const QString& description,
                           const QString& path, ShownWhen shown, WarningOf warning) {
    addRow(
        key, title, description, [this, path] { m_router.go(path); }, shown, warning);
}

void SettingsPage::refresh() {
    SettingsHubSnapshot now = SettingsHubSnapshot::of(m_auth);
    // Equal snapshots, by the defaulted ==, leave the rows and warnings as they are and start no
    // guide.
    if (now == m_snapshot)
        return;
    m_snapshot = now;
    showState();
    // A change can make the user a lead, which may start the guide now.
    maybeStartGuide();
}

void SettingsPage::showState() {
    // m_rows is rebuilt from scratch each time, in registration order, holding only the shown
    // rows.
    m_rows.clear();
    for (const Row& row : std::as_const(m_allRows)) {
        const bool shown = row.shown(m_snapshot);
        // Warnings are set even on hidden rows, so a row that shows later already has the current
        // text.
        if (row.warning)
            row.widget->setWarning(row.warning(m_snapshot));
        row.widget->setVisible(shown);
        if (shown)
            m_rows.append(row.widget);
    }
}

// Searches only the shown rows and returns the first exact title match.
ListItemNavigationWidget* SettingsPage::row(const QString& title) const {
    for (ListItemNavigationWidget* row : m_rows) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}

void SettingsPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), darkTheme().colors.inverseSurface);
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // refresh starts the guide only when the state changed; this call covers the case where it did
    // not, and m_guideStarted prevents a second start.
    refresh();
    maybeStartGuide();
}

void SettingsPage::maybeStartGuide() {
    // The guide starts only for a lead, only when asked at construction, and at most once per
    // page. The flag is set before the queued call, so a hub hidden by then has still used its one
    // try.
    if (!m_snapshot.isLead || !m_startGuide || m_guideStarted)
        return;
    m_guideStarted = true;
    // Once the hub has been drawn, and only while it is still shown.
    const QPointer<SettingsPage> self(this);
    // The QPointer drops the call if the page is destroyed before the queued call runs.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible())
                startDetached(self->_startInteractiveGuide(), "Settings guide");
        },
        Qt::QueuedConnection);
}

QCoro::Task<> SettingsPage::_startInteractiveGuide() {
    // Checked again because this is public and the guide row's button calls it too.
    if (!m_snapshot.isLead)
        co_return;
    co_await showInteractiveGuide(this, m_targets, _buildGuideSteps());
}

// Steps follow the order of the rows. A step for a row the lead does not have yet gets no target
// key, so it explains the row rather than pointing at it.
QList<InteractiveGuideStep> SettingsPage::_buildGuideSteps() {
    const SettingsHubSnapshot& s = m_snapshot;
    if (!s.isLead)
        return {};
    using enum InteractiveGuideTooltipPosition;
    const auto step = [](std::optional<QString> key, QString title, QString text) {
        InteractiveGuideStep made;
        made.targetKey = std::move(key);
        made.title = std::move(title);
        made.description = std::move(text);
        return made;
    };

    QList<InteractiveGuideStep> steps;
    InteractiveGuideStep hub =
        step(kHeadingKey, tr("This is your Settings hub"),
             tr("Use this page as your control center for account setup, data connections, and "
                "user administration.\nIt can be accessed by clicking the \"Cog\" icon on the top "
                "right of the Ask Wembra app."));
    hub.tooltipPosition = bottom;
    steps.append(hub);
    steps.append(
        step(kInteractiveGuideKey, tr("Restart this guide anytime"),
             tr("Open this Interactive Guide entry whenever you want a quick refresher.")));
    steps.append(step(
        kSetupGuideKey, tr("Written quick start guide"),
        tr("Start here for a full written walkthrough that complements this interactive tour.")));
    steps.append(step(kManageUsersKey, tr("Invite your users"),
                      tr("Add and remove your team members here, allowing your team to get "
                         "started. In addition, you can also manage all your clients here.")));
    // With SharePoint authorised, the lead has the cache row, so the step can point at it.
    if (s.sharepointAuthed)
        steps.append(step(kSharepointCacheKey, tr("SharePoint Cache Status"),
                          tr("Manage and view your SharePoint cache from this screen.")));
    else
        steps.append(step(std::nullopt, tr("SharePoint Cache Status"),
                          tr("This option appears after SharePoint is connected. Once available, "
                             "you can manage and view the SharePoint cache from here.")));
    // Without a connected source, the permissions step is left out entirely, although a lead has
    // that row either way.
    if (s.isSourceConnected)
        steps.append(step(kUserPermissionsKey, tr("Apply user permissions"),
                          tr("After adding users, assign what each person can access for each "
                             "connected source.")));
    if (s.isSourceConnected)
        steps.append(step(kReportSetupKey, tr("Report Setup"),
                          tr("Manage daily, weekly, and monthly reports here.")));
    else
        steps.append(step(std::nullopt, tr("Report Setup"),
                          tr("This option appears once at least one source is connected. When "
                             "visible, use it to manage daily, weekly, and monthly reports.")));

    // The last step ends this tour; its Continue button opens sources setup with guide=true in the
    // query.
    InteractiveGuideStep sources = step(
        kConnectedSourcesKey, tr("Continue to Connected Sources"),
        tr("Next we will walk through your Connected Sources screen and then a source settings "
           "screen."));
    sources.forwardLabel = tr("Continue");
    const QPointer<SettingsPage> self(this);
    // The QPointer and the visibility check keep the navigation from running for a page that is
    // gone or no longer shown.
    sources.onForward = [self]() -> QCoro::Task<> {
        if (self && self->isVisible())
            self->m_router.go(QStringLiteral("/settings/sources-setup?guide=true"));
        co_return;
    };
    sources.endsGuideOnForward = true;
    steps.append(sources);
    return steps;
}

void SettingsPage::logout() {
    // In this order, none awaited: the conversation is finished while the sign-in still holds
    // its token, then the user is signed out, and the list is emptied at once.
    startDetached(m_chat.startNewConversation(this), "Starting a new conversation failed");
    startDetached(m_auth.logout(), "Signing out failed");
    m_chat.clearMessages();
}
