#pragma once

#include "core/json.h"
#include "datasources/handler_services.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class AuthProvider;
class QLabel;
class QStandardItem;
class QStandardItemModel;
class RoundButtonWidget;
class SettingsPageFrame;
class TickListView;

// One change that "Save Changes" sends: a site to connect, or to disconnect when remove is set.
struct SiteChange {
    QString siteId;
    bool remove = false;
    friend bool operator==(const SiteChange&, const SiteChange&) = default;
};

// "/settings/sources-setup/sharepoint/sharepoint-addition": every SharePoint site the service
// can reach with a tick for those the assistant uses. "Save Changes" sends the differences one
// at a time with a short pause after each. The page keeps its record of the connected sites in
// step with each applied change, so a second save after a failure sends only what is left.
// When the connected sites could not be read, the ticks have no basis: they are disabled and
// nothing is sent.
class SharepointSiteAdditionPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPauseMs = 200;

    SharepointSiteAdditionPage(AuthProvider& auth, AppRouter& router,
                               HandlerServices services = HandlerServices::platform(),
                               QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool connectedKnown() const { return m_connectedKnown; }
    const Json& availableSites() const { return m_available; }
    SettingsPageFrame* frame() const { return m_frame; }
    TickListView* siteList() const { return m_list; }
    QStandardItemModel* siteModel() const { return m_model; }
    RoundButtonWidget* saveButton() const { return m_save; }
    // The empty text while it stands in place of the list; nullptr otherwise.
    QLabel* emptyLabel() const;

    // What a save would send now, in list order.
    QList<SiteChange> pendingChanges() const;
    // Ticks or clears the row's site as the user would.
    void setTicked(int row, bool ticked);

    QCoro::Task<> _loadSiteInformation();
    QCoro::Task<> _savePermissions();
    void setLoading(bool loading);

private:
    bool isConnected(const QString& siteId) const;
    void redraw();
    void onItemChanged(QStandardItem* item);
    void recordApplied(const SiteChange& change);

    AuthProvider& m_auth;
    AppRouter& m_router;
    HandlerServices m_services;
    bool m_busy = false;
    bool m_connectedKnown = true;
    Json m_available = Json::array();
    // The "site_id" of each connected site, the only member of them that is read; a set, so
    // that ticking a long list against a long list of connected sites stays linear.
    QSet<QString> m_connectedIds;

    SettingsPageFrame* m_frame = nullptr;
    QStandardItemModel* m_model = nullptr;
    TickListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyLabel = nullptr;
    RoundButtonWidget* m_save = nullptr;
};
