#pragma once

#include "core/json.h"

#include <QHash>
#include <QObject>
#include <QString>

class FakeService;

// The demo firm's SharePoint tenant as the local service keeps it while it runs: sites (some
// used by the assistant), each with document libraries of nested folders, one library holding
// a folder of thousands of scans, and the file cache. Site changes, cache additions and
// removals change what the next load shows.
class DemoSharepointState : public QObject {
public:
    static constexpr int kLargeFolderSize = 4000;

    static DemoSharepointState& of(FakeService& service);

    Json availableSites() const;
    Json connectedSites() const;
    // False when the site is unknown.
    bool setConnected(const QString& siteId, bool connected);

    Json browseSites() const;
    // Nothing for an unknown site.
    std::optional<Json> drives(const QString& siteId) const;
    // A library's root without an item id; nothing for an unknown library or folder.
    std::optional<Json> folder(const QString& driveId, const QString& itemId) const;
    // The library's files whose names hold the query, in any case.
    std::optional<Json> search(const QString& driveId, const QString& query) const;

    const Json& cachedFiles() const { return m_cache; }
    // Caches the named files of the demo tenant; false when one of them is unknown.
    bool addToCache(const Json& files);
    bool removeFromCache(const QString& fileId);
    // "RUNNING" once after an addition, then "COMPLETED".
    QString takeStatus();

private:
    struct Site {
        QString id;
        QString name;
        bool connected = false;
    };
    struct Item {
        QString id;
        QString name;
        QString driveId;
        bool folder = false;
        qint64 size = 0;
        QString mimeType;
    };

    explicit DemoSharepointState(FakeService& service);
    void addDrive(const QString& siteId, const QString& driveId, const QString& name,
                  const QString& description);
    QString addItem(const QString& driveId, const QString& parent, const QString& name,
                    qint64 size = -1);
    Json itemJson(const Item& item) const;

    QList<Site> m_sites;
    QHash<QString, Json> m_drives;          // site id to its "drives" answer
    QHash<QString, QString> m_driveSites;   // drive id to its site id
    QHash<QString, QStringList> m_children; // "drive/parent" (parent empty: root) to ids
    QHash<QString, Item> m_items;
    Json m_cache = Json::array();
    QString m_status = QStringLiteral("COMPLETED");
};

// The SharePoint routes of the local service, answered from DemoSharepointState.
void addDemoSharepointRoutes(FakeService& service);
