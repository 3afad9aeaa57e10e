#pragma once

#include "components/guide/guide_targets.h"
#include "components/guide/interactive_guide_step.h"
#include "datasources/data_source_handler.h"
#include "datasources/handler_services.h"
#include "datasources/tenant_info.h"

#include <QList>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>

class AppRouter;
class AuthProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RoundButtonWidget;
class SettingsCardWidget;
class SettingsPageFrame;
class SourceAccountsCard;
class AccountListView;
class SourceLogoBox;
class StatusBadgeWidget;
class WrapLayout;

// The control page of one data source ("/settings/sources-setup/source/:key" and the SharePoint
// and Google Drive pages): its status with an explanatory sentence, connect, check, reconnect
// and disconnect, the accounts of QuickBooks and Xero, and the links to the SharePoint sites and
// Google Drive files. Every change it makes raises the sources refresh signal. The page holds
// its own connector; work that ends after the page has gone changes nothing on screen.
class DataSourceSettingsPage : public QWidget {
    Q_OBJECT

public:
    static inline const QString kHeaderKey = QStringLiteral("header");
    static inline const QString kStatusKey = QStringLiteral("status");
    static inline const QString kActionsKey = QStringLiteral("actions");
    static inline const QString kAccountsKey = QStringLiteral("accounts");
    static inline const QString kActivityKey = QStringLiteral("activity");

    DataSourceSettingsPage(AuthProvider& auth, AppRouter& router, QString key, bool authStarted,
                           bool startGuide, HandlerServices services = HandlerServices::platform(),
                           QWidget* parent = nullptr);
    ~DataSourceSettingsPage() override;

    DataSourceHandler* handler() const { return m_handler.get(); }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool isReady() const { return m_ready; }
    bool isBusy() const { return m_busy; }
    bool accountsLoading() const { return m_accountsLoading; }
    bool guideStarted() const { return m_guideStarted; }
    const QList<TenantInfo>& tenants() const { return m_tenants; }
    SettingsPageFrame* frame() const { return m_frame; }
    QLabel* errorLine() const { return m_errorLine; }
    QLabel* nameLabel() const { return m_name; }
    StatusBadgeWidget* statusBadge() const { return m_badge; }
    QLabel* statusSentenceLabel() const { return m_sentence; }
    // The card of the accounts, for sources that hold several; nullptr for the others.
    SettingsCardWidget* accountsCard() const;
    // The action buttons shown, in order.
    QList<RoundButtonWidget*> actionButtons() const;
    RoundButtonWidget* actionButton(const QString& label) const;
    // The accounts card's list: one row per account, with its remove button.
    AccountListView* accountList() const;
    QPushButton* guideButton() const { return m_guideButton; }
    const GuideTargets& guideTargets() const { return m_targets; }

    QList<InteractiveGuideStep> _buildGuideSteps();
    QCoro::Task<> _startInteractiveGuide();
    void _onBackPressed();

private:
    void buildErrorView();
    void buildMainView();
    void redraw();
    void redrawActions();
    void redrawAccounts();
    void _setLoading(bool loading);
    void _maybeStartGuideIfReady();

    QCoro::Task<> _bootstrap(bool authStarted);
    QCoro::Task<> _loadTenants();
    // Shows the status just checked, then reloads the accounts of a source that holds several.
    QCoro::Task<> showCheckedStatus();
    QCoro::Task<> startAuthorization();
    QCoro::Task<> _onCheckConnection();
    QCoro::Task<> _onReconnect(bool addAccount);
    void _onDisconnect();
    QCoro::Task<> disconnectConfirmed();
    QCoro::Task<> _onRemoveTenant(QString tenantId, QString tenantName);
    void showConnectFailure(const QString& text);

    AuthProvider& m_auth;
    AppRouter& m_router;
    const bool m_startGuide;
    const Clock* m_clock;
    std::unique_ptr<DataSourceHandler> m_handler;
    std::optional<QString> m_errorText;
    bool m_busy = false;
    bool m_ready = false;
    bool m_accountsLoading = false;
    bool m_guideStarted = false;
    QList<TenantInfo> m_tenants;
    GuideTargets m_targets;

    SettingsPageFrame* m_frame = nullptr;
    QLabel* m_errorLine = nullptr;
    SourceLogoBox* m_logo = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_guideButton = nullptr;
    StatusBadgeWidget* m_badge = nullptr;
    QLabel* m_sentence = nullptr;
    SettingsCardWidget* m_actionsCard = nullptr;
    WrapLayout* m_actions = nullptr;
    QList<RoundButtonWidget*> m_actionButtons;
    SourceAccountsCard* m_accountsCard = nullptr;
};
