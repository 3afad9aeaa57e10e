#pragma once

#include "core/json.h"
#include "datasources/handler_services.h"
#include "features/settings/frame/settings_frame_layout.h"

#include <QList>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class AccountListView;
class AppRouter;
class AuthProvider;
class QLabel;
class RoundButtonWidget;
class SettingsPageFrame;

// What tells the QuickBooks and the Xero account pages apart.
struct MultiTenantSource {
    QString cardTitle;
    QString failureTitle;
    std::optional<QString> emptyText; // the Xero page leaves an empty list blank
    const char* nameKey;
    const char* idKey;
    QCoro::Task<Json> (*fetch)(QString token);
    QCoro::Task<std::optional<Json>> (*remove)(QString token, QString id);
    QString (*address)(const OAuthSettings& settings);
    SettingsFrameLayout layout;
};

// The connected accounts of a multi-account source as the service lists them, with "Add Tenant"
// (the provider's authorization page in the browser, then "Check connected" to reload) and a
// "Remove" per account, by the id of the pressed row. Work that ends after the page has gone
// changes nothing.
class MultiTenantPage : public QWidget {
    Q_OBJECT

public:
    static inline const QString kAddTenant = QStringLiteral("Add Tenant");
    static inline const QString kCheckConnected = QStringLiteral("Check connected");

    MultiTenantPage(MultiTenantSource source, AuthProvider& auth, AppRouter& router,
                    HandlerServices services, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool addStarted() const { return m_addStarted; }
    SettingsPageFrame* frame() const { return m_frame; }
    RoundButtonWidget* headerButton() const { return m_headerButton; }
    // One row per account, in the order of the answer.
    AccountListView* accountList() const { return m_list; }
    // The empty text while it stands in place of the list; nullptr otherwise.
    QLabel* emptyLabel() const;

    QCoro::Task<> load();
    void addTenant();
    QCoro::Task<> removeTenant(QString id);
    void setLoading(bool loading);

private:
    void redraw();
    // The accounts of an answer become the list's rows (its name and id are all that is read of
    // an entry), once per answer rather than on every redraw.
    void showAccounts(const Json& accounts);

    const MultiTenantSource m_source;
    AuthProvider& m_auth;
    AppRouter& m_router;
    HandlerServices m_services;
    bool m_busy = false;
    bool m_addStarted = false;
    int m_loadTag = 0; // only the latest load's answer is kept

    SettingsPageFrame* m_frame = nullptr;
    RoundButtonWidget* m_headerButton = nullptr;
    AccountListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyLabel = nullptr;
};

// "/settings/sources-setup/qb-multi-tenant": the QuickBooks companies.
class QBMultiTenantPage : public MultiTenantPage {
    Q_OBJECT

public:
    QBMultiTenantPage(AuthProvider& auth, AppRouter& router,
                      HandlerServices services = HandlerServices::platform(),
                      QWidget* parent = nullptr);
    QCoro::Task<> _loadQBInformation() { return load(); }
};

// "/settings/sources-setup/xero-multi-tenant": the Xero organisations.
class XeroMultiTenantPage : public MultiTenantPage {
    Q_OBJECT

public:
    XeroMultiTenantPage(AuthProvider& auth, AppRouter& router,
                        HandlerServices services = HandlerServices::platform(),
                        QWidget* parent = nullptr);
    QCoro::Task<> _loadXeroInformation() { return load(); }
};
