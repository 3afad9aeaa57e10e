/*
 * Builds the user-permissions page, which has a source section, a users column with a search
 * field, agent/client tabs and lists, and a permission panel, and switches them between a
 * side-by-side and a stacked layout by content width. The constructor starts fetchUsers, which
 * fills the lists and then selects a default member. Choosing a member, source or client tenancy
 * starts loadUserPermissions, whose answer is applied only if m_selectionTag still holds the value
 * that load took. After every state change, redraw() derives the list highlight, the empty texts
 * and the source section's view. A busy counter keeps the frame's busy layer up while any load or
 * save runs.
 */
#include "features/users/permissions/user_permissions_page.h"

#include "components/alert_dialog.h"
#include "components/custom_popup_dialog.h"
#include "components/page_notice.h"
#include "components/round_button_widget.h"
#include "components/underline_tab_bar.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/members.h"
#include "core/wembra_ai_handler/permissions.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/permissions/fading_divider.h"
#include "features/users/permissions/member_list.h"
#include "features/users/permissions/permission_panel.h"
#include "features/users/permissions/permission_save.h"
#include "features/users/permissions/permission_selection.h"
#include "features/users/permissions/source_section.h"
#include "providers/auth_provider.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace permission_members;
using namespace permission_selection;

namespace {

// Fixed widths for the retry alert and its Try Again button.
constexpr int kAlertWidth = 360;
constexpr int kTryAgainWidth = 110;

// Plain text format means a server error message or other passed-in text is shown literally and
// never read as rich text. The label wraps and uses the theme's onSurface colour.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, darkTheme().colors.onSurface);
    label->setPalette(palette);
    return label;
}

// The clear-search glyph is two crossing diagonal strokes drawn in the given colour.
QIcon clearGlyph(const QColor& color) {
    return app_icons::drawnIcon(18, color, 2, [](QPainter& p) {
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
    });
}

// The source keys are the keys of the auth provider's source-authorisation object, in its
// iteration order. A missing or non-object value gives an empty list, which leaves
// m_selectedSource unset.
QStringList connectedSources(const AuthProvider& auth) {
    QStringList keys;
    const auto& map = auth.sourceAuthorisations();
    if (map && map->is_object()) {
        for (const auto& [key, record] : map->items())
            keys.append(json::toQString(key));
    }
    return keys;
}

// Matches on profileId alone, so a copy of a member whose other fields differ still counts as
// held.
bool holds(const QList<AppUser>& list, const AppUser& member) {
    return std::any_of(list.begin(), list.end(),
                       [&member](const AppUser& u) { return u.profileId == member.profileId; });
}

// Text for a tenancy chooser item: name "North" with id "7" gives "North (7)".
QString tenancyLabel(const Tenancy& tenancy) {
    return tenancy.foreignTenantName + QStringLiteral(" (") + tenancy.foreignTenantId + u')';
}

} // namespace

UserPermissionsPage::UserPermissionsPage(AuthProvider& auth, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_isLead(auth.userType() == UserType::lead)
    , m_sources(connectedSources(auth)) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(QStringLiteral("User Permissions"));
    // Preselects the first connected source. With none, m_selectedSource stays empty, so
    // canBulkTogglePermissions stays false until a source is chosen.
    if (!m_sources.isEmpty())
        m_selectedSource = m_sources.first();

    m_content = new QWidget;
    // Resizes of m_content drive the switch between the wide and stacked layouts in eventFilter.
    m_content->installEventFilter(this);
    // The sections are children of m_content rather than of a layout, so they outlive each layout
    // that arrange() deletes and rebuilds.
    m_sourceSection = new SourceSection(m_sources, m_content);
    connect(m_sourceSection, &SourceSection::sourceChosen, this,
            &UserPermissionsPage::chooseSource);
    connect(m_sourceSection, &SourceSection::tenantChosen, this,
            &UserPermissionsPage::onTenantChanged);
    connect(m_sourceSection, &SourceSection::tenancyChosen, this,
            &UserPermissionsPage::onClientTenancyChanged);

    m_usersSection = new QWidget(m_content);
    auto* users = new QVBoxLayout(m_usersSection);
    users->setContentsMargins(0, 0, 0, 0);
    users->setSpacing(8);
    QFont heading = theme.text.titleMedium;
    heading.setWeight(QFont::Bold);
    users->addWidget(plainLabel(QStringLiteral("Users"), heading, m_usersSection));
    m_search = new QLineEdit(m_usersSection);
    m_search->setPlaceholderText(QStringLiteral("Search users"));
    m_search->setAccessibleName(QStringLiteral("Search users"));
    m_search->setFont(theme.text.bodyMedium);
    m_search->setMinimumHeight(40);
    QPalette searchPalette = m_search->palette();
    searchPalette.setColor(QPalette::Base, theme.colors.surface);
    searchPalette.setColor(QPalette::Text, theme.colors.onSurface);
    searchPalette.setColor(QPalette::PlaceholderText, theme.colors.outlineVariant);
    searchPalette.setColor(QPalette::Highlight, theme.colors.primary);
    searchPalette.setColor(QPalette::HighlightedText, theme.colors.onPrimary);
    m_search->setPalette(searchPalette);
    // The leading search icon is only decoration; its text labels the action.
    m_search
        ->addAction(app_icons::icon(AppIcon::search, 18, theme.colors.outlineVariant, 2),
                    QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Search"));
    m_clearSearch =
        m_search->addAction(clearGlyph(theme.colors.onSurface), QLineEdit::TrailingPosition);
    m_clearSearch->setText(QStringLiteral("Clear search"));
    // onSearchChanged shows this action only while the trimmed query is non-empty. Clearing the
    // field re-emits textChanged, which hides the action again.
    m_clearSearch->setVisible(false);
    connect(m_clearSearch, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, &UserPermissionsPage::onSearchChanged);
    users->addWidget(m_search);

    m_tabs = new UnderlineTabBar(m_usersSection);
    m_tabs->addTab(QStringLiteral("Agents"));
    m_tabs->addTab(QStringLiteral("Clients"));
    m_tabs->setAccessibleName(QStringLiteral("Users"));
    users->addWidget(m_tabs);
    m_listStack = new QStackedWidget(m_usersSection);
    m_agentList = new MemberList(QStringLiteral("Agents"), m_listStack);
    m_clientList = new MemberList(QStringLiteral("Clients"), m_listStack);
    // Only the client list's empty texts are fixed here; redraw sets the agent list's texts
    // according to whether clients exist and whether the user is the lead.
    m_clientList->setEmptyTexts(QStringLiteral("No clients available."),
                                QStringLiteral("No matching clients found."));
    m_listStack->addWidget(m_agentList);
    m_listStack->addWidget(m_clientList);
    // The list stack takes the users section's leftover height.
    users->addWidget(m_listStack, 1);
    for (MemberList* list : {m_agentList, m_clientList})
        connect(list, &MemberList::memberPressed, this, &UserPermissionsPage::selectMember);
    // Tab 0 is agents and tab 1 is clients, the same order as the stack, because redraw copies the
    // tab index straight into the stack.
    connect(m_tabs, &QTabBar::currentChanged, this, &UserPermissionsPage::handleUserTabChanged);

    m_panel = new PermissionPanel(m_content);
    connect(m_panel, &PermissionPanel::toggleAllPressed, this,
            &UserPermissionsPage::toggleAllPermissions);
    connect(m_panel, &PermissionPanel::savePressed, this,
            [this] { startDetached(savePermissions(), "Saving the permissions failed"); });
    // Every tick change redraws, so the bulk-toggle state follows whether the tick model is empty.
    connect(m_panel->ticks(), &PermissionTickModel::ticksChanged, this,
            &UserPermissionsPage::redraw);

    m_sourceDivider = new FadingDivider(Qt::Horizontal, m_content);
    m_usersDivider = new FadingDivider(Qt::Horizontal, m_content);
    m_columnDivider = new FadingDivider(Qt::Vertical, m_content);
    // Starts wide, matching m_wide's initial true. eventFilter rearranges only when the width
    // crosses kWideFrom, so a first resize below 600 switches to stacked.
    arrange(true);

    m_frame = new SettingsPageFrame(settings_frame::userPermissions, m_content,
                                    backActionOf(router, settings_frame::userPermissions), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // The first redraw shows the empty lists. fetchUsers fills them afterwards.
    redraw();
    startDetached(fetchUsers(), "Loading the firm's members failed");
}

bool UserPermissionsPage::isBusy() const {
    return m_frame->isBusy();
}

const Json& UserPermissionsPage::permissions() const {
    return m_panel->ticks()->permissions();
}

// The stack holds only the two MemberLists, so the cast always holds.
MemberList* UserPermissionsPage::shownList() const {
    return static_cast<MemberList*>(m_listStack->currentWidget());
}

// Loading is a counter, not a flag. Overlapping work goes 0→1→2, and the first to finish drops it
// to 1 while the layer stays up. Clamping at 0 keeps an unmatched setLoading(false) from pushing
// it negative.
void UserPermissionsPage::setLoading(bool loading) {
    m_busy = std::max(0, m_busy + (loading ? 1 : -1));
    m_frame->setBusy(m_busy > 0);
}

bool UserPermissionsPage::eventFilter(QObject* watched, QEvent* event) {
    // A resize rebuilds only when the width crosses kWideFrom. Going 700→650 keeps the wide
    // layout; 650→580 switches to stacked.
    if (watched == m_content && event->type() == QEvent::Resize) {
        const bool wide = m_content->width() >= kWideFrom;
        if (wide != m_wide)
            arrange(wide);
    }
    return QWidget::eventFilter(watched, event);
}

void UserPermissionsPage::arrange(bool wide) {
    m_wide = wide;
    // The sections stay; only the layout around them is rebuilt.
    delete m_content->layout();
    // The stacked layout pins the users section to kStackedUsersHeight (260), so that limit is
    // cleared before each rebuild, or the wide layout would keep the fixed height.
    m_usersSection->setMinimumHeight(0);
    m_usersSection->setMaximumHeight(QWIDGETSIZE_MAX);
    m_usersDivider->setVisible(!wide);
    m_columnDivider->setVisible(wide);
    m_panel->setWide(wide);
    if (wide) {
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* left = new QVBoxLayout;
        left->setContentsMargins(16, 16, 16, 16);
        left->setSpacing(0);
        left->addWidget(m_sourceSection);
        left->addWidget(m_sourceDivider);
        left->addSpacing(8);
        left->addWidget(m_panel, 1);
        // With stretches 2 and 1, the source and panel column takes two thirds of the width and
        // the users column one third.
        row->addLayout(left, 2);
        row->addWidget(m_columnDivider);
        row->addWidget(m_usersSection, 1);
    } else {
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_sourceSection);
        column->addWidget(m_sourceDivider);
        column->addSpacing(8);
        // When stacked, the users list gets a fixed height, so the panel below takes the remaining
        // height.
        m_usersSection->setFixedHeight(kStackedUsersHeight);
        column->addWidget(m_usersSection);
        column->addWidget(m_usersDivider);
        column->addSpacing(8);
        column->addWidget(m_panel, 1);
    }
}

QList<Tenancy> UserPermissionsPage::selectedClientTenancies() const {
    if (!m_selectedUser)
        return {};
    // Without a selected member there are no tenancies. Otherwise they are looked up for the
    // current source.
    return tenanciesFor(*m_selectedUser, m_clientsById, m_selectedSource);
}

void UserPermissionsPage::redraw() {
    const bool hasClients = !m_clients.isEmpty();
    m_tabs->setVisible(hasClients);
    // Without clients the tabs are hidden and the agent list, at index 0, is the only list, worded
    // "users". For a non-lead, fetchUsers fetches no member list, so the agent list's texts read
    // "Only visible to Admins" in both cases.
    m_listStack->setCurrentIndex(hasClients ? m_tabs->currentIndex() : 0);
    if (!hasClients)
        m_agentList->setEmptyTexts(QStringLiteral("No users available."),
                                   QStringLiteral("No matching users found."));
    else if (m_isLead)
        m_agentList->setEmptyTexts(QStringLiteral("No agents available."),
                                   QStringLiteral("No matching agents found."));
    else
        m_agentList->setEmptyTexts(QStringLiteral("Only visible to Admins"),
                                   QStringLiteral("Only visible to Admins"));
    const std::optional<QString> selectedId =
        m_selectedUser ? std::optional(m_selectedUser->profileId) : std::nullopt;
    // Both lists get the same selected id, so the highlight follows the member whichever tab is
    // shown.
    m_agentList->setSelectedId(selectedId);
    m_clientList->setSelectedId(selectedId);

    SourceSectionView view;
    view.forClient = m_selectedUser && m_selectedUser->role == AppUserType::client;
    view.selectedSource = m_selectedSource;
    // The selected tenant's id picks the starting index in either chooser.
    const std::optional<QString> tenantId =
        m_selectedTenant ? std::optional(tenantIdOf(*m_selectedTenant)) : std::nullopt;
    if (!view.forClient) {
        // Agents and the lead get the tenant chooser only when the source has tenants and entries
        // exist. The index is the first entry with the selected tenant's id, and stays -1 if none
        // has it.
        view.showTenants = m_hasTenants && !m_tenantEntries.empty();
        for (const Json& entry : m_tenantEntries) {
            // Each item carries its label plus the tenant's name and id; a missing member becomes
            // an empty string.
            view.tenants.append({tenantLabelOf(entry),
                                 {json::memberTextForm(entry, "tenant_name").value_or(QString()),
                                  json::memberTextForm(entry, "tenant_id").value_or(QString())}});
            if (view.tenantIndex < 0 && tenantId && tenantIdOf(entry) == *tenantId)
                view.tenantIndex = int(view.tenants.size() - 1);
        }
    } else {
        const auto client = m_clientsById.constFind(m_selectedUser->profileId);
        // A client's Datasource reads "None" without tenancies. Otherwise it shows the selected
        // source if any tenancy uses it, else the first tenancy's keyword. With keywords [a, b],
        // selected b shows b and selected c shows a.
        view.datasource = QStringLiteral("None");
        if (client != m_clientsById.cend() && !client->tenancies.isEmpty()) {
            const bool own =
                m_selectedSource && std::any_of(client->tenancies.begin(), client->tenancies.end(),
                                                [this](const Tenancy& t) {
                                                    return t.datasourceKeyword == *m_selectedSource;
                                                });
            view.datasource =
                formatText(own ? *m_selectedSource : client->tenancies.first().datasourceKeyword);
        }
        const QList<Tenancy> tenancies = selectedClientTenancies();
        // The chooser appears only with two or more tenancies. With one, the Tenancy label shows
        // its name.
        view.showTenancies = m_hasTenants && tenancies.size() >= 2;
        int matching = -1;
        for (qsizetype i = 0; i < tenancies.size(); ++i) {
            view.tenancies.append({tenancyLabel(tenancies[i]),
                                   {tenancies[i].foreignTenantName, tenancies[i].foreignTenantId}});
            if (matching < 0 && tenantId && tenancies[i].foreignTenantId == *tenantId)
                matching = int(i);
        }
        // If no tenancy has the selected tenant's id, both the index and the label fall back to
        // the first tenancy (matching -1 → 0). With none, the index is -1 and the label reads
        // "None".
        view.tenancyIndex = tenancies.isEmpty() ? -1 : std::max(0, matching);
        view.tenancy = tenancies.isEmpty() ? QStringLiteral("None")
                                           : tenancies[std::max(0, matching)].foreignTenantName;
    }
    m_sourceSection->showView(view);
    m_panel->setCanBulkToggle(canBulkTogglePermissions());
}

void UserPermissionsPage::onSearchChanged(const QString& text) {
    // "  ann " becomes "ann", and a whitespace-only query shows no clear action. Both lists are
    // filtered so the query holds after a tab switch.
    m_searchQuery = text.trimmed();
    m_clearSearch->setVisible(!m_searchQuery.isEmpty());
    m_agentList->setQuery(m_searchQuery);
    m_clientList->setQuery(m_searchQuery);
    redraw();
}

QCoro::Task<> UserPermissionsPage::fetchUsers() {
    // self turns null if the page is destroyed while awaiting, and each resume checks it before
    // touching members.
    const QPointer<UserPermissionsPage> self(this);
    setLoading(true);
    const QString token = m_auth.jwtToken().value_or(QString());
    const bool lead = m_isLead;
    QList<AppUser> members;
    QList<Client> clients;
    bool failed = false;
    std::optional<QString> failure;
    try {
        // Only the lead fetches the member list. For others, members stays empty and only the
        // clients are fetched.
        if (lead) {
            const Json all = co_await wembra_ai_handler::getAllTenantUsers(token);
            members = parseUsers(all);
        }
    } catch (const AppError& e) {
        failed = true;
        failure = e.text();
    } catch (const std::exception& e) {
        failed = true;
        std::fprintf(stderr, "Loading the firm's members failed: %s\n", e.what());
    }
    if (!self)
        co_return;
    if (!failed) {
        // The clients are a bonus: whatever goes wrong here, the members loaded so far show.
        try {
            clients = co_await wembra_ai_handler::getAllTenantClients(token);
        } catch (...) {
            // If the clients fail, the list stays empty, so the tabs hide and only members are
            // listed.
            clients.clear();
        }
        if (!self)
            co_return;
    }
    if (failed) {
        if (failure)
            showRetryAlert(QStringLiteral("Fetching user data failed."), *failure, [self] {
                if (self)
                    startDetached(self->fetchUsers(), "Loading the firm's members failed");
            });
        setLoading(false);
        co_return;
    }

    // m_users merges the members with the clients. The agent and client lists and the profile-id
    // map are all derived from that one fetch.
    m_users = withClients(std::move(members), clients);
    m_clientsById = byProfileId(clients);
    m_agents = permission_members::agentUsers(m_users);
    m_clients = permission_members::clientUsers(m_users);
    m_agentList->setMembers(m_agents);
    m_clientList->setMembers(m_clients);
    {
        // The default member below is the selection; the tab only follows the lists.
        const QSignalBlocker quiet(m_tabs);
        // With no clients the tab goes to 0. With clients but no agents it goes to 1. With both,
        // it stays where it was.
        if (m_clients.isEmpty())
            m_tabs->setCurrentIndex(0);
        else if (m_agents.isEmpty())
            m_tabs->setCurrentIndex(1);
    }
    // The redraw comes first so the tabs and stack match the new lists. Then the first agent, or
    // else the first client, becomes the default member.
    redraw();
    if (!m_agents.isEmpty())
        selectMember(m_agents.first());
    else if (!m_clients.isEmpty())
        selectMember(m_clients.first());
    setLoading(false);
}

void UserPermissionsPage::handleUserTabChanged(int index) {
    redraw();
    // Without clients the tabs are hidden, so there is no list to follow.
    if (m_clients.isEmpty())
        return;
    const QList<AppUser>& list = index == 0 ? m_agents : m_clients;
    // The current member stays if the newly shown list holds it; otherwise that list's first
    // member is selected.
    if (list.isEmpty() || (m_selectedUser && holds(list, *m_selectedUser)))
        return;
    selectMember(list.first());
}

void UserPermissionsPage::selectMember(const AppUser& member) {
    // When a source is found, the member becomes selected only once its permissions load, and the
    // previous member stays highlighted until then. Without a source, the member is selected at
    // once with no tenants and no permission rows.
    const std::optional<QString> source =
        sourceForUser(member, m_clientsById, m_selectedSource, m_sources);
    if (source) {
        startDetached(loadUserPermissions(*source, member, std::nullopt),
                      "Loading the permissions failed");
        return;
    }
    ++m_selectionTag; // a load still running was for an earlier choice
    m_selectedUser = member;
    m_tenantEntries = Json::array();
    m_selectedTenant.reset();
    m_hasTenants = false;
    m_panel->ticks()->setPermissions(Json::array());
    redraw();
}

void UserPermissionsPage::chooseSource(const QString& key) {
    // The new source shows immediately. The selected member's permissions are then reloaded for it
    // with no preferred tenant passed.
    m_selectedSource = key;
    redraw();
    if (m_selectedUser)
        startDetached(loadUserPermissions(key, *m_selectedUser, std::nullopt),
                      "Loading the permissions failed");
}

QCoro::Task<> UserPermissionsPage::loadUserPermissions(QString source, AppUser member,
                                                       std::optional<QString> preferredTenant) {
    const QPointer<UserPermissionsPage> self(this);
    // Taking a new tag makes every earlier load, and any tenant pick made before this call, stale.
    // The parameters are by value, so the coroutine keeps its own copies across suspensions.
    const quint64 tag = ++m_selectionTag;
    setLoading(true);
    const QString token = m_auth.jwtToken().value_or(QString());
    std::optional<QString> preferred = preferredTenant;
    // Without an explicit tenant, the current one's id is passed as the preference, carrying the
    // tenant across a change of member or source.
    if (!preferred && m_selectedTenant)
        preferred = tenantIdOf(*m_selectedTenant);
    // The tenancies are read for the requested source before any await.
    const QList<Tenancy> tenancies = tenanciesFor(member, m_clientsById, source);
    std::optional<Shown> shown;
    QStringList granted;
    std::optional<QString> failure;
    try {
        // Two requests run in sequence: first the permissions available for the source, then the
        // member's grants for it.
        const Json available = co_await wembra_ai_handler::getAllPermissions(token, source);
        if (!self)
            co_return;
        const Json fetched =
            co_await wembra_ai_handler::fetchPermissions(token, member.profileId, source);
        if (!self)
            co_return;
        granted = grantedIdentifiers(fetched, source);
        shown = choose(available, granted, member, tenancies, preferred);
    } catch (const AppError& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Loading the permissions failed: %s\n", e.what());
    }
    if (!self)
        co_return;
    // The busy count is released before the stale check, so a superseded load still gives up its
    // share. For example, if loads with tags 5 and 6 overlap, tag 5 finishing drops the count and
    // then discards its answer.
    setLoading(false);
    if (tag != m_selectionTag)
        co_return; // the member, source or tenant changed meanwhile: this answer is stale
    // Only an AppError offers a retry, which repeats the call with the original preferredTenant.
    // Other failures are only logged and leave the page as it was.
    if (!shown) {
        if (failure)
            showRetryAlert(QStringLiteral("Fetching your data failed."), *failure,
                           [self, source, member, preferredTenant] {
                               if (self)
                                   startDetached(
                                       self->loadUserPermissions(source, member, preferredTenant),
                                       "Loading the permissions failed");
                           });
        co_return;
    }
    // The member, source, tenant state, grants and ticks are replaced together, and only by a
    // current, successful load.
    m_selectedUser = member;
    m_selectedSource = source;
    m_hasTenants = shown->hasTenants;
    m_tenantEntries = std::move(shown->tenantEntries);
    m_selectedTenant = std::move(shown->selectedTenant);
    m_grantedPermissions = granted;
    m_panel->ticks()->setPermissions(std::move(shown->permissions));
    redraw();
}

void UserPermissionsPage::onTenantChanged(int index) {
    // Out-of-range indices, such as -1 from an emptied chooser, are ignored.
    if (index < 0 || std::size_t(index) >= m_tenantEntries.size())
        return;
    // The tag is bumped so a load still in flight cannot overwrite this pick.
    ++m_selectionTag;
    m_selectedTenant = m_tenantEntries[std::size_t(index)];
    const auto list = m_selectedTenant->find("permissions");
    // No request is made here. The rows come from the tenant entry's own "permissions" list,
    // ticked against m_grantedPermissions, or are empty without that list.
    m_panel->ticks()->setPermissions(list == m_selectedTenant->end()
                                         ? Json::array()
                                         : tickedCopies(*list, m_grantedPermissions));
    redraw();
}

void UserPermissionsPage::onClientTenancyChanged(int index) {
    const QList<Tenancy> tenancies = selectedClientTenancies();
    if (index < 0 || index >= tenancies.size() || !m_selectedUser)
        return;
    const Tenancy& tenancy = tenancies[index];
    // Each tenancy may belong to a different source, so a change reloads with the tenancy's
    // keyword and tenant id. Choosing the pair already shown does nothing.
    if (m_selectedSource && tenancy.datasourceKeyword == *m_selectedSource && m_selectedTenant &&
        tenancy.foreignTenantId == tenantIdOf(*m_selectedTenant))
        return;
    startDetached(
        loadUserPermissions(tenancy.datasourceKeyword, *m_selectedUser, tenancy.foreignTenantId),
        "Loading the permissions failed");
}

bool UserPermissionsPage::canBulkTogglePermissions() const {
    // Needs a member, a source and at least one permission row.
    return m_selectedUser && m_selectedSource && !m_panel->ticks()->isEmpty();
}

void UserPermissionsPage::toggleAllPermissions() {
    // All ticked turns into none ticked. Anything less, such as 3 of 5, turns into all 5 ticked.
    if (canBulkTogglePermissions())
        m_panel->ticks()->setAllTicked(!m_panel->ticks()->allTicked());
}

QCoro::Task<> UserPermissionsPage::savePermissions() {
    const QPointer<UserPermissionsPage> self(this);
    // The tag is read, not bumped, so a save does not invalidate loads. If the selection changes
    // during the save, the granted list is left alone because it would belong to another member or
    // source.
    const quint64 tag = m_selectionTag;
    setLoading(true);
    // The shown ticks and the grants are snapshots, so edits made during the save do not change
    // what is sent or how the result is counted.
    const Json shown = m_panel->ticks()->permissions();
    const QStringList granted = m_grantedPermissions;

    PermissionSave save(this, m_auth.jwtToken().value_or(QString()),
                        m_selectedSource.value_or(QString()),
                        m_selectedUser ? m_selectedUser->profileId : QString());
    const std::optional<PermissionSave::Result> saved = co_await save.run(changes(shown, granted));
    if (!self || !saved)
        co_return;
    // The firm's count of users without any permission may have changed; the hub warns by it.
    if (!saved->applied.isEmpty())
        m_auth.checkUserSetupComplete();
    if (tag == m_selectionTag)
        m_grantedPermissions = grantedAfter(granted, shown, saved->applied);
    if (saved->failed)
        CustomPopupDialog::show(this,
                                QStringLiteral("Failed to update permissions. Please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Update Permissions Failed"));
    else
        CustomPopupDialog::show(this, QStringLiteral("Permissions updated."),
                                QStringLiteral("Permissions Updated"));
    setLoading(false);
    redraw();
}

void UserPermissionsPage::showRetryAlert(const QString& title, const QString& text,
                                         std::function<void()> retry) {
    // Try Again closes the alert before retrying, so a retry that fails opens a fresh alert and
    // not a second one over it.
    auto* alert = new AlertDialog(title, kAlertWidth);
    auto* column = new QVBoxLayout(alert->body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plainLabel(text, darkTheme().text.bodyMedium, alert->body()));
    auto* again = new RoundButtonWidget(QStringLiteral("Try Again"), [alert, retry] {
        alert->closeDialog();
        retry();
    });
    again->setFixedWidth(kTryAgainWidth);
    alert->actions()->addWidget(again);
    OverlayLayer* layer = alert->openOver(this);
    // If the alert cannot be opened over the page, it was never shown and is deleted here.
    if (!layer) {
        delete alert;
        return;
    }
    page_notice::keep(this, layer);
}
