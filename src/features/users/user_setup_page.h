#pragma once

#include "core/app_clients.h"
#include "core/app_users.h"
#include "features/users/bulk_invite_dialog.h"
#include "features/users/people_list.h"

#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class AuthProvider;
class MenuButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class SettingsPageFrame;

// "/settings/user-setup": the lead manages the firm's agents; the lead and the agents manage
// its clients (invite one or many, resend, delete, open).
class UserSetupPage : public QWidget {
    Q_OBJECT

public:
    UserSetupPage(AuthProvider& auth, AppRouter& router,
                  FileChooser chooseFile = BulkInviteDialog::platformChooser(),
                  QWidget* parent = nullptr);

    bool isLead() const { return m_isLead; }
    SettingsPageFrame* frame() const { return m_frame; }
    QTabBar* tabBar() const { return m_tabs; }
    PeopleListView* agentList() const { return m_agentList; }
    PeopleListView* clientList() const { return m_clientList; }
    QToolButton* addAgentButton() const { return m_addAgent; }
    MenuButton* addClientsButton() const { return m_addClients; }
    const QList<AppUser>& agents() const { return m_agents; }
    const QList<Client>& clients() const { return m_clients; }
    bool isBusy() const;

    // The entries of the "Add Clients" menu: "add_one" and "add_bulk"; others are ignored.
    void handleAddClientsOption(const QString& value);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLoading(bool loading);
    void showRows();
    void fitTabViews();
    QCoro::Task<> fetchUsers();
    QCoro::Task<> refreshUsers();
    QCoro::Task<> showAddUserDialog(std::optional<AppUser> user);
    QCoro::Task<> showAddClientDialog();
    QCoro::Task<> showAddBulkClientDialog();
    QCoro::Task<> deleteMember(QString profileId, bool isClient);
    void confirmDeletion(const QString& profileId, bool isClient);
    void onAgentAction(int row, PersonRow::Action action);
    void onClientAction(int row, PersonRow::Action action);

    AuthProvider& m_auth;
    AppRouter& m_router;
    FileChooser m_chooseFile;
    const bool m_isLead;
    QList<AppUser> m_agents;
    QList<Client> m_clients;
    // What the lists show, derived from the two above.
    QList<AppUser> m_shownAgents;
    QList<Client> m_shownClients;
    SettingsPageFrame* m_frame = nullptr;
    QTabBar* m_tabs;
    QStackedWidget* m_views;
    PeopleListView* m_agentList = nullptr;
    PeopleListView* m_clientList;
    QToolButton* m_addAgent = nullptr;
    MenuButton* m_addClients;
    bool m_clientsChanged = false; // by a client's page while this one was beneath it
};
