/*
 * Declares the page for one client, built from a client id that never changes. Its accessors
 * expose the widgets and the loaded state. The card and its button pointers are null while no card
 * is built, and they change each time showClient rebuilds the card. The coroutines that load,
 * assign, remove and delete are private and run detached.
 */
#pragma once

#include "core/app_clients.h"

#include <QWidget>

#include <qcorotask.h>

#include <optional>

class AppRouter;
class AuthProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsPageFrame;

// "/settings/user-setup/client-management/:clientId": one client's details and tenancies,
// with assigning and removing tenancies, re-inviting and deleting the client.
class ClientManagementPage : public QWidget {
    Q_OBJECT

public:
    ClientManagementPage(AuthProvider& auth, AppRouter& router, QString clientId,
                         QWidget* parent = nullptr);

    // Empty before the first successful load, while a reload runs, and when no client has the id.
    const std::optional<Client>& client() const { return m_client; }
    // True after the first fetch that ends in success or failure; an unexpected result leaves it
    // unchanged.
    bool isLoaded() const { return m_loaded; }
    bool isBusy() const;
    SettingsPageFrame* frame() const { return m_frame; }
    // Nothing while no client is shown.
    QWidget* clientCard() const { return m_card; }
    QLabel* notFoundLine() const { return m_notFound; }
    QPushButton* addTenantButton() const { return m_addTenant; }
    QPushButton* reInviteButton() const { return m_reInvite; }
    QPushButton* deleteButton() const { return m_delete; }
    // The remove buttons of the tenancy rows, in the client's order.
    QList<QPushButton*> removeTenantButtons() const { return m_removeButtons; }

private:
    void setLoading(bool loading);
    void showClient();
    QWidget* buildClientCard(const Client& client);
    QCoro::Task<> fetchClient();
    QCoro::Task<> refreshClient();
    QCoro::Task<> addTenantToClient(Client client);
    void confirmTenantRemoval(const Client& client, const Tenancy& tenancy);
    QCoro::Task<> removeTenantFromClient(Client client, Tenancy tenancy);
    QCoro::Task<> deleteClient(Client client);

    AuthProvider& m_auth;
    AppRouter& m_router;
    // The profile id to look for among the tenant's clients.
    const QString m_clientId;
    std::optional<Client> m_client;
    // While false, the frame's first load stays pending.
    bool m_loaded = false;
    SettingsPageFrame* m_frame;
    QVBoxLayout* m_cardArea;
    QLabel* m_notFound;
    // Null or the current card; the buttons below belong to it.
    QWidget* m_card = nullptr;
    QPushButton* m_addTenant = nullptr;
    QPushButton* m_reInvite = nullptr;
    QPushButton* m_delete = nullptr;
    // Cleared together with m_card and refilled when the card is rebuilt.
    QList<QPushButton*> m_removeButtons;
};
