#pragma once

#include "components/guide/guide_targets.h"
#include "components/guide/interactive_guide_step.h"
#include "features/settings/settings_hub_snapshot.h"

#include <QList>
#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class AuthProvider;
class ChatProvider;
class ListItemNavigationWidget;
class QLabel;
class QScrollArea;

// The settings hub at "/settings": the rows that lead to the signed-in user's settings screens,
// chosen by role, with the warnings of what is still to be set up, the hub's interactive guide
// (for a tenant lead; it starts by itself once when asked to) and Logout. Rows and warnings
// follow the sign-in state: on its announcements while the hub shows, and whenever the hub is
// shown again (after a page that stood on it changed the state, say).
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 600;

    // The keys of the elements that the guide highlights.
    static inline const QString kHeadingKey = QStringLiteral("settings");
    static inline const QString kInteractiveGuideKey = QStringLiteral("interactiveGuide");
    static inline const QString kSetupGuideKey = QStringLiteral("setupGuide");
    static inline const QString kConnectedSourcesKey = QStringLiteral("connectedSources");
    static inline const QString kSharepointCacheKey = QStringLiteral("sharepointCacheStatus");
    static inline const QString kManageUsersKey = QStringLiteral("manageUsers");
    static inline const QString kUserPermissionsKey = QStringLiteral("userPermissions");
    static inline const QString kReportSetupKey = QStringLiteral("reportSetup");
    static inline const QString kLogoutKey = QStringLiteral("logout");

    SettingsPage(AuthProvider& auth, ChatProvider& chat, AppRouter& router, bool startGuide,
                 QWidget* parent = nullptr);

    bool startGuide() const { return m_startGuide; }
    const SettingsHubSnapshot& snapshot() const { return m_snapshot; }
    bool guideStarted() const { return m_guideStarted; }
    QLabel* heading() const { return m_heading; }
    QScrollArea* list() const { return m_list; }
    // The rows the user has now, in order.
    QList<ListItemNavigationWidget*> rows() const { return m_rows; }
    // The row with this title, or nullptr when the user does not have it.
    ListItemNavigationWidget* row(const QString& title) const;
    const GuideTargets& guideTargets() const { return m_targets; }

    // The hub's tour for a lead; nothing for anyone else.
    QList<InteractiveGuideStep> _buildGuideSteps();
    QCoro::Task<> _startInteractiveGuide();
    void logout();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using ShownWhen = bool (*)(const SettingsHubSnapshot&);
    using WarningOf = std::optional<QString> (*)(const SettingsHubSnapshot&);
    struct Row {
        ListItemNavigationWidget* widget;
        ShownWhen shown;
        WarningOf warning; // nullptr for a row that never warns
    };

    void addRow(const QString& key, const QString& title, const QString& description,
                std::function<void()> onPressed, ShownWhen shown, WarningOf warning = nullptr);
    void addLink(const QString& key, const QString& title, const QString& description,
                 const QString& path, ShownWhen shown, WarningOf warning = nullptr);
    // Takes the sign-in state again; the rows change only when what they show did.
    void refresh();
    void showState();
    void maybeStartGuide();

    AuthProvider& m_auth;
    ChatProvider& m_chat;
    AppRouter& m_router;
    bool m_startGuide;
    SettingsHubSnapshot m_snapshot;
    bool m_guideStarted = false;
    GuideTargets m_targets;
    QLabel* m_heading;
    QScrollArea* m_list;
    QWidget* m_rowsBox;
    QList<Row> m_allRows;
    QList<ListItemNavigationWidget*> m_rows; // those shown
};
