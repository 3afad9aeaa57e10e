#pragma once

#include "core/app_clients.h"
#include "core/app_users.h"
#include "core/json.h"
#include "features/users/permissions/permission_members.h"

#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class AppRouter;
class AuthProvider;
class MemberList;
class PermissionPanel;
class QAction;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class SettingsPageFrame;
class SourceSection;

// "/settings/user-permissions": the lead or an agent picks a member (agents and the lead for
// the lead, clients for both), a connected source and, where the source keeps permissions per
// company, a tenant, then ticks that member's permissions and saves the differences.
class UserPermissionsPage : public QWidget {
    Q_OBJECT

public:
    // The card's inner width from which the sections stand side by side.
    static constexpr int kWideFrom = 600;
    static constexpr int kStackedUsersHeight = 260;

    UserPermissionsPage(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    bool isLead() const { return m_isLead; }
    bool isBusy() const;
    bool isWide() const { return m_wide; }
    const QList<AppUser>& users() const { return m_users; }
    const std::optional<AppUser>& selectedUser() const { return m_selectedUser; }
    const QStringList& sources() const { return m_sources; }
    const std::optional<QString>& selectedSource() const { return m_selectedSource; }
    const QStringList& grantedPermissions() const { return m_grantedPermissions; }
    const Json& permissions() const;
    const Json& tenantEntries() const { return m_tenantEntries; }
    const std::optional<Json>& selectedTenant() const { return m_selectedTenant; }
    bool hasTenants() const { return m_hasTenants; }
    const QString& searchQuery() const { return m_searchQuery; }
    // The sorted lists, before the search.
    const QList<AppUser>& agentUsers() const { return m_agents; }
    const QList<AppUser>& clientUsers() const { return m_clients; }

    SettingsPageFrame* frame() const { return m_frame; }
    QWidget* usersSection() const { return m_usersSection; }
    QLineEdit* searchField() const { return m_search; }
    QAction* clearSearchAction() const { return m_clearSearch; }
    QTabBar* tabBar() const { return m_tabs; }
    // The agents' list; also the single list while no client is listed.
    MemberList* agentList() const { return m_agentList; }
    MemberList* clientList() const { return m_clientList; }
    MemberList* shownList() const;
    SourceSection* sourceSection() const { return m_sourceSection; }
    PermissionPanel* panel() const { return m_panel; }

    // What a tap on a member's row does.
    void selectMember(const AppUser& member);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> fetchUsers();
    QCoro::Task<> loadUserPermissions(QString source, AppUser member,
                                      std::optional<QString> preferredTenant);
    QCoro::Task<> savePermissions();
    void chooseSource(const QString& key);
    void onTenantChanged(int index);
    void onClientTenancyChanged(int index);
    void handleUserTabChanged(int index);
    void toggleAllPermissions();
    void onSearchChanged(const QString& text);
    bool canBulkTogglePermissions() const;
    void setLoading(bool loading);
    void redraw();
    void arrange(bool wide);
    QList<Tenancy> selectedClientTenancies() const;
    void showRetryAlert(const QString& title, const QString& text, std::function<void()> retry);

    AuthProvider& m_auth;
    const bool m_isLead;
    QStringList m_sources;
    std::optional<QString> m_selectedSource;
    QList<AppUser> m_users;
    // Derived from m_users when it changes.
    QList<AppUser> m_agents;
    QList<AppUser> m_clients;
    permission_members::ClientsById m_clientsById;
    std::optional<AppUser> m_selectedUser;
    QString m_searchQuery;
    QStringList m_grantedPermissions;
    // The shown permissions live in the panel's tick model.
    Json m_tenantEntries = Json::array();
    std::optional<Json> m_selectedTenant;
    bool m_hasTenants = false;
    // Loads, saves and the member load may overlap; the busy layer stays while any runs.
    int m_busy = 0;
    // Each change of member, source or tenant counts up; only the newest load applies.
    quint64 m_selectionTag = 0;
    bool m_wide = true;

    SettingsPageFrame* m_frame;
    QWidget* m_content;
    SourceSection* m_sourceSection;
    QWidget* m_usersSection;
    QLineEdit* m_search;
    QAction* m_clearSearch;
    QTabBar* m_tabs;
    QStackedWidget* m_listStack;
    MemberList* m_agentList;
    MemberList* m_clientList;
    PermissionPanel* m_panel;
    QWidget* m_sourceDivider;
    QWidget* m_usersDivider;
    QWidget* m_columnDivider;
};
