/*
 * Builds the user setup page: a tab bar over stacked tab views inside a SettingsPageFrame, with an
 * Agents tab only for a lead and a Clients tab for everyone. fetchUsers appends the loaded people
 * to m_agents and m_clients, and showRows derives the shown lists from them; the row and action
 * handlers index those shown lists. After any change refreshUsers clears both lists and loads
 * again. Long work runs as coroutines started with startDetached, each holding a QPointer to the
 * page and stopping after an await when the page is gone, while the frame's busy state marks
 * loading.
 */
#include "features/users/user_setup_page.h"

#include "components/custom_popup_dialog.h"
#include "components/menu_button.h"
#include "components/underline_tab_bar.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/members.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/add_client_dialog.h"
#include "features/users/add_user_dialog.h"
#include "features/users/client_invitation.h"
#include "features/users/clients_changed_signal.h"
#include "features/users/member_rows.h"
#include "features/users/service_call.h"
#include "features/users/tenant_entries.h"
#include "features/users/user_icons.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "shell/router/route_table.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kListShare = 60; // per cent of the window's height for the tab views

// A template, so the same styling serves a plain QToolButton and the MenuButton; Button must offer
// the QToolButton setters used below.
template <typename Button = QToolButton>
Button* addButton(const QString& label, const QIcon& icon, QWidget* parent) {
    auto* button = new Button(parent);
    button->setText(label);
    button->setAccessibleName(label);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(darkTheme().text.labelLarge);
    // It stands on the light card: pressed (and while its menu is open) it sinks into a light
    // panel, not the dark theme's primary one, under its primary label.
    QPalette palette = darkTheme().lightPalette();
    palette.setColor(QPalette::ButtonText, darkTheme().colors.primary);
    button->setPalette(palette);
    return button;
}

// A tab's heading, its line and its button above the list.
QWidget* tabView(const QString& heading, QToolButton* button, PeopleListView* list,
                 QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(10);
    auto* title = new QLabel(heading, view);
    QFont bold = theme.text.titleMedium;
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    // The line is chosen by comparing the heading text, so any heading other than "Add Your
    // Agents" gets the clients' wording.
    auto* line = new QLabel(
        heading == u"Add Your Agents"
            ? QStringLiteral("Thank for you for signing up. Please add your agents below:")
            : QStringLiteral("Thank for you for signing up. Please add your clients below:"),
        view);
    line->setWordWrap(true);
    line->setFont(theme.text.bodyMedium);
    column->addWidget(line);
    column->addWidget(button, 0, Qt::AlignLeft);
    // Stretch 1 gives the list all the height left under the heading, line and button.
    column->addWidget(list, 1);
    return view;
}

// By position, a lead's row gets true, true and false for the three flags and every other agent
// false, false and true. Edit and remove are offered on every row, but onAgentAction ignores
// remove on a lead.
PersonRow agentRow(const AppUser& user) {
    const bool lead = user.role == AppUserType::lead;
    return {user.profileId,
            member_rows::title(user.firstName, user.lastName, user.email),
            member_rows::memberSubtitle(user),
            lead,
            lead,
            {PersonRow::Action::edit, PersonRow::Action::remove},
            !lead};
}

// Every client row has the same flags, true, false and true, and offers resending the invitation
// and removal.
PersonRow clientRow(const Client& client) {
    return {client.profileId,
            member_rows::title(client.firstName, client.lastName, client.email),
            member_rows::clientSubtitle(client),
            true,
            false,
            {PersonRow::Action::mail, PersonRow::Action::remove},
            true};
}

} // namespace

// m_isLead is read once here, so whether the Agents tab exists follows the user type at
// construction, while fetchUsers reads the type afresh on each load.
UserSetupPage::UserSetupPage(AuthProvider& auth, AppRouter& router, FileChooser chooseFile,
                             QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_chooseFile(std::move(chooseFile))
    , m_isLead(auth.userType() == UserType::lead) {
    setAccessibleName(QStringLiteral("User setup"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new UnderlineTabBar(content);
    m_views = new QStackedWidget(content);
    column->addWidget(m_tabs);
    column->addWidget(m_views, 1);

    // For anyone but a lead, m_agentList and m_addAgent stay null and Clients is tab 0; showRows
    // and the other code check the agent list for null.
    if (m_isLead) {
        m_agentList = new PeopleListView(false, content);
        m_agentList->setAccessibleName(QStringLiteral("Agents"));
        m_addAgent = addButton(QStringLiteral("Add New Agent"),
                               user_icons::personAdd(22, darkTheme().colors.primary), content);
        connect(m_addAgent, &QToolButton::clicked, this, [this] {
            // std::nullopt opens the dialog for a new agent; onAgentAction passes the user to
            // edit.
            startDetached(showAddUserDialog(std::nullopt), "Adding an agent failed");
        });
        connect(m_agentList, &PeopleListView::actionPressed, this, &UserSetupPage::onAgentAction);
        // Tab reaches the button above the list first, as they stand.
        QWidget::setTabOrder(m_addAgent, m_agentList);
        m_tabs->addTab(QStringLiteral("Agents"));
        m_views->addWidget(
            tabView(QStringLiteral("Add Your Agents"), m_addAgent, m_agentList, content));
    }
    m_clientList = new PeopleListView(true, content);
    m_clientList->setAccessibleName(QStringLiteral("Clients"));
    m_addClients =
        addButton<MenuButton>(QStringLiteral("Add Clients"),
                              user_icons::groupAdd(22, darkTheme().colors.primary), content);
    // The button only opens its menu; the menu's entries do the work.
    const QPointer<UserSetupPage> self(this);
    m_addClients->setEntries({{QStringLiteral("Add one"),
                               [self] {
                                   if (self)
                                       self->handleAddClientsOption("add_one");
                               }},
                              {QStringLiteral("Add bulk"), [self] {
                                   if (self)
                                       self->handleAddClientsOption("add_bulk");
                               }}});
    QWidget::setTabOrder(m_addClients, m_clientList);
    connect(m_clientList, &PeopleListView::actionPressed, this, &UserSetupPage::onClientAction);
    // The row indexes m_shownClients, the list the view shows, not m_clients; an out-of-range row
    // is ignored. The client's profileId goes into the route as clientId.
    connect(m_clientList, &PeopleListView::rowPressed, this, [this](int row) {
        if (row >= 0 && row < m_shownClients.size())
            m_router.go(route_table::locationOf(
                QStringLiteral("clientManagement"),
                {{QStringLiteral("clientId"), m_shownClients[row].profileId}}));
    });
    m_tabs->addTab(QStringLiteral("Clients"));
    m_views->addWidget(
        tabView(QStringLiteral("Add Your Clients"), m_addClients, m_clientList, content));
    // Tabs and views were added in the same order, so tab i shows view i.
    connect(m_tabs, &QTabBar::currentChanged, m_views, &QStackedWidget::setCurrentIndex);

    m_frame = new SettingsPageFrame(settings_frame::userSetup, content,
                                    backActionOf(router, settings_frame::userSetup), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // Loading starts as soon as the page is built, not when it is first shown.
    startDetached(fetchUsers(), "Loading the firm's people failed");
    // Only a flag is set here; the reload waits for showEvent, so any number of signals while
    // another page covers this one cost a single reload.
    connect(&clientsChangedSignal(), &ClientsChangedSignal::changed, this,
            [this] { m_clientsChanged = true; });
}

bool UserSetupPage::isBusy() const {
    return m_frame->isBusy();
}

void UserSetupPage::setLoading(bool loading) {
    m_frame->setBusy(loading);
}

void UserSetupPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back from a client's page that changed the clients: the lists are loaded again, once.
    if (m_clientsChanged) {
        // Cleared before the reload starts, so a signal arriving during it sets the flag again for
        // the next show.
        m_clientsChanged = false;
        startDetached(refreshUsers(), "Reloading the firm's people failed");
    }
}

void UserSetupPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTabViews();
}

// Example: a content area 900 high gives 900 * 60 / 100 = 540; one 300 high gives 180, raised to
// the floor of 200. While m_frame is still null the page's own height is used.
void UserSetupPage::fitTabViews() {
    // The tab views take a share of the window's height (what its title bar leaves, as the
    // frame's cards do); each list fills its view below the heading, so the card holds as many
    // rows as it has room for.
    const int windowHeight = m_frame ? m_frame->contentArea().height() : height();
    m_views->setFixedHeight(std::max(200, windowHeight * kListShare / 100));
}

// The shown lists are rebuilt on each call, so a row index from a view is valid only until the
// next showRows.
void UserSetupPage::showRows() {
    m_shownAgents = member_rows::agentUsers(m_agents);
    m_shownClients = member_rows::clientUsers(m_clients);
    if (m_agentList) {
        QList<PersonRow> rows;
        for (const AppUser& user : std::as_const(m_shownAgents))
            rows.append(agentRow(user));
        m_agentList->people()->setRows(std::move(rows));
    }
    QList<PersonRow> rows;
    for (const Client& client : std::as_const(m_shownClients))
        rows.append(clientRow(client));
    m_clientList->people()->setRows(std::move(rows));
}

// The lambda captures locals by reference, which service_call::run allows because it awaits the
// call to its end. A lead loads members and then clients, one after the other; a failure in either
// leaves the page's lists untouched, since they change only after success.
QCoro::Task<> UserSetupPage::fetchUsers() {
    const QPointer<UserSetupPage> self(this);
    setLoading(true);
    // A missing token goes out as the empty text rather than stopping the load.
    const QString token = m_auth.jwtToken().value_or(QString());
    const bool lead = m_auth.userType() == UserType::lead;
    QList<AppUser> members;
    QList<Client> clients;
    const service_call::Result result = co_await service_call::run(
        [&]() -> QCoro::Task<> {
            if (lead)
                members = parseUsers(co_await wembra_ai_handler::getAllTenantUsers(token));
            clients = co_await wembra_ai_handler::getAllTenantClients(token);
        },
        "Loading the firm's people failed");
    // The page may be gone after the await; self is checked before any member is touched.
    if (!self)
        co_return;
    setLoading(false);
    // No notice for an unexpected failure: the busy state ends and the lists stay as they were.
    if (result == service_call::Result::unexpected)
        co_return;
    if (result == service_call::Result::failed) {
        // Try Again starts a new fetchUsers through self, so a notice that outlives the page does
        // nothing.
        service_call::showFetchFailure(
            this,
            QStringLiteral("Fetching user data failed, please try again or contact you "
                           "administrator."),
            QStringLiteral("Fetching User Data Failed"), [self] {
                if (self)
                    startDetached(self->fetchUsers(), "Loading the firm's people failed");
            });
        co_return;
    }
    // The results are appended to what is already there, which is why reloads go through
    // refreshUsers, which clears both lists first.
    if (m_auth.userType() != UserType::client)
        m_agents.append(members);
    m_clients.append(clients);
    showRows();
}

// The views empty at once and stay empty while the new load runs.
QCoro::Task<> UserSetupPage::refreshUsers() {
    m_agents.clear();
    m_clients.clear();
    showRows();
    co_await fetchUsers();
}

QCoro::Task<> UserSetupPage::showAddUserDialog(std::optional<AppUser> user) {
    const QPointer<UserSetupPage> self(this);
    const bool changed = co_await AddUserDialog::ask(this, m_auth, std::move(user));
    // Reloads only when the dialog reports a change; startDetached lets this task end without
    // waiting for the reload.
    if (self && changed)
        startDetached(refreshUsers(), "Reloading the firm's people failed");
}

void UserSetupPage::handleAddClientsOption(const QString& value) {
    if (value == u"add_one")
        startDetached(showAddClientDialog(), "Adding a client failed");
    else if (value == u"add_bulk")
        startDetached(showAddBulkClientDialog(), "Adding clients failed");
}

// The connected sources are the keys "xero" and "quickbooks" of the auth's source authorisations
// object; with neither, the user is told to connect one and no fetch is made.
QCoro::Task<> UserSetupPage::showAddClientDialog() {
    const QPointer<UserSetupPage> self(this);
    ClientSources sources;
    if (const auto& map = m_auth.sourceAuthorisations(); map && map->is_object()) {
        sources.hasXero = map->contains("xero");
        sources.hasQB = map->contains("quickbooks");
    }
    if (!sources.hasXero && !sources.hasQB) {
        CustomPopupDialog::show(this,
                                QStringLiteral("Please connect Xero or QuickBooks before adding "
                                               "a client."),
                                QStringLiteral("No Data Sources Connected"));
        co_return;
    }
    // The keywords keep the order Xero then QuickBooks, which the positional picks below rely on.
    QStringList keywords;
    if (sources.hasXero)
        keywords.append(QStringLiteral("xero"));
    if (sources.hasQB)
        keywords.append(QStringLiteral("quickbooks"));
    setLoading(true);
    const std::optional<QList<Json>> fetched =
        co_await tenant_entries::fetch(m_auth.jwtToken().value_or(QString()), keywords);
    if (!self)
        co_return;
    setLoading(false);
    if (!fetched) {
        tenant_entries::showFetchFailure(this);
        co_return;
    }
    // fetch gives one element per keyword in order: with both sources there are two, Xero's first
    // and QuickBooks' last; with one source, first and last are the same element.
    if (sources.hasXero)
        sources.xeroTenants = fetched->first();
    if (sources.hasQB)
        sources.qbTenants = fetched->last();
    // Unlike the agent dialog, the reload is awaited, so this task lasts until the lists are back.
    const bool invited = co_await AddClientDialog::ask(this, m_auth, std::move(sources));
    if (self && invited)
        co_await refreshUsers();
}

QCoro::Task<> UserSetupPage::showAddBulkClientDialog() {
    const QPointer<UserSetupPage> self(this);
    const std::optional<QString> file = co_await BulkInviteDialog::ask(this, m_chooseFile);
    // Nothing happens when the dialog gives no file.
    if (!self || !file)
        co_return;
    // The busy state spans the upload and, after success, the reload.
    setLoading(true);
    const QString token = m_auth.jwtToken().value_or(QString());
    bool accepted = true;
    try {
        co_await wembra_ai_handler::inviteClientUsersBulk(token, *file);
    } catch (const std::exception&) {
        accepted = false;
    }
    if (!self)
        co_return;
    if (accepted) {
        CustomPopupDialog::show(this,
                                QStringLiteral("Success, the file is being processed. You will be "
                                               "informed via email once it's complete."),
                                QStringLiteral("Adding bulk Clients"));
        co_await refreshUsers();
    } else {
        CustomPopupDialog::show(this,
                                QStringLiteral("Bulk client upload failed. Please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Adding bulk Clients"));
    }
    // On the failure path this is what ends the busy state; after success fetchUsers has already
    // ended it.
    if (self)
        setLoading(false);
}

// Nothing is deleted until the user presses DELETE. The callback holds profileId and isClient by
// value and a QPointer to the page, so it still works after this method returns and does nothing
// once the page is gone.
void UserSetupPage::confirmDeletion(const QString& profileId, bool isClient) {
    const QPointer<UserSetupPage> self(this);
    CustomPopupDialog::show(
        this,
        isClient ? QStringLiteral("Are you sure you wish to remove this client?\nThis action is "
                                  "irreversible.")
                 : QStringLiteral("Are you sure you wish to remove this user?\nThis action is "
                                  "irreversible."),
        QStringLiteral("Delete User"), QStringLiteral("Close"), QStringLiteral("DELETE"),
        [self, profileId, isClient] {
            if (self)
                startDetached(self->deleteMember(profileId, isClient), "Deleting failed");
        });
}

QCoro::Task<> UserSetupPage::deleteMember(QString profileId, bool isClient) {
    const QPointer<UserSetupPage> self(this);
    setLoading(true);
    const QString token = m_auth.jwtToken().value_or(QString());
    AuthProvider& auth = m_auth;
    const service_call::Result result = co_await service_call::run(
        [&]() -> QCoro::Task<> {
            if (isClient) {
                co_await wembra_ai_handler::removeClientFromTenant(token, profileId);
            } else {
                // checkUserSetupComplete runs inside the call, so only after the agent's removal
                // succeeded.
                co_await wembra_ai_handler::removeUserFromTenant(token, profileId);
                auth.checkUserSetupComplete();
            }
        },
        "Deleting failed");
    if (!self)
        co_return;
    // An unexpected failure ends the busy state and stops with no notice.
    if (result == service_call::Result::unexpected) {
        setLoading(false);
        co_return;
    }
    if (result == service_call::Result::failed) {
        // The message names a user for both kinds; only the title tells a client from an agent.
        CustomPopupDialog::show(this,
                                QStringLiteral("User deletion failed, please try again or contact "
                                               "the administrator."),
                                isClient ? QStringLiteral("Deletion Failed")
                                         : QStringLiteral("Deleting Agent Failed"));
    } else {
        // On success the lists reload before the busy state ends.
        co_await refreshUsers();
    }
    if (self)
        setLoading(false);
}

void UserSetupPage::onAgentAction(int row, PersonRow::Action action) {
    if (row < 0 || row >= m_shownAgents.size())
        return;
    // Rows index m_shownAgents; the user is copied, so a later showRows cannot change what the
    // dialog gets. Remove on a lead's row is ignored here.
    const AppUser user = m_shownAgents[row];
    if (action == PersonRow::Action::edit)
        startDetached(showAddUserDialog(user), "Editing an agent failed");
    else if (action == PersonRow::Action::remove && user.role != AppUserType::lead)
        confirmDeletion(user.profileId, false);
}

void UserSetupPage::onClientAction(int row, PersonRow::Action action) {
    if (row < 0 || row >= m_shownClients.size())
        return;
    // Mail resends the client's invitation through resendClientInvitation; remove asks for
    // confirmation first.
    const Client client = m_shownClients[row];
    if (action == PersonRow::Action::mail)
        startDetached(resendClientInvitation(this, m_auth, client),
                      "Resending an invitation failed");
    else if (action == PersonRow::Action::remove)
        confirmDeletion(client.profileId, true);
}
