/*
 * Keeps a SharePoint tenant in memory and answers the service's SharePoint paths from it. One
 * DemoSharepointState hangs off the FakeService as a named child, so every route registered by
 * addDemoSharepointRoutes reads and changes the same object for as long as the service runs. The
 * constructor builds sites, libraries and a tree of items through addDrive and addItem, which
 * index items by id and by a drive/parent key; folder, search and itemJson turn that index into
 * JSON answers. The cache is a JSON array that addToCache and removeFromCache edit, and its status
 * reads RUNNING once after each accepted addition.
 */
#include "local_service/demo_sharepoint.h"

#include "support/fake_service.h"

#include <algorithm>

namespace {

// Every SharePoint path below is this prefix plus a relative path ending in a slash, such as kCore
// + "site/".
const QString kCore = QStringLiteral("/api/v1/core/sharepoint/");

ScriptedResponse jsonOf(int status, const Json& body) {
    return ScriptedResponse::json(status, json::serialize(body));
}

// Not-found answers carry their message in server_message, the same member the success answers
// use.
ScriptedResponse missing(const char* message) {
    return jsonOf(404, {{"server_message", message}});
}

// Picks the MIME type by the name's suffix, ignoring case and taking the first match in table
// order: "Price list.XLSX" gets the spreadsheet type, and a name with no listed suffix, such as
// "Index", gets application/octet-stream.
QString mimeTypeOf(const QString& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {".pdf", "application/pdf"},
        {".csv", "text/csv"},
        {".txt", "text/plain"},
        {".json", "application/json"},
        {".png", "image/png"},
    };
    for (const auto& [suffix, type] : kTypes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return QLatin1String(type);
    }
    return QStringLiteral("application/octet-stream");
}

} // namespace

// Parenting to the service makes the service own and delete this state; the object name set below
// is what of() searches for, so the two must match.
DemoSharepointState::DemoSharepointState(FakeService& service)
    : QObject(&service) {
    setObjectName(QStringLiteral("demoSharepointState"));
    // SharePoint's own site ids: host, site collection and web, joined by commas.
    const QString host = QStringLiteral("northwind.sharepoint.com,");
    m_sites = {{host + "4f1d-ops,9a2e-web", "Operations", true},
               {host + "7c3b-fin,1d4f-web", "Finance", true},
               {host + "2e9a-hr,6b7c-web", "People & Culture", false},
               {host + "8d5f-proj,3a1e-web", "Projects <2026>", false}};
    // Sites are addressed by their position in the list above, so reordering m_sites changes which
    // site gets which libraries; the fourth site gets none, so asking for its drives answers 404.
    const QString ops = m_sites[0].id, fin = m_sites[1].id, hr = m_sites[2].id;

    addDrive(ops, "drive-ops-docs", "Documents", "Shared documents of the workshop");
    addDrive(ops, "drive-ops-scans", "Delivery notes", "Scanned delivery notes, one per order");
    // An empty description leaves the description member out of that library's JSON.
    addDrive(fin, "drive-fin-docs", "Finance Documents", "");
    addDrive(hr, "drive-hr-docs", "Policies", "Staff policies and forms");

    // addItem without a size makes a folder, and a root item has an empty parent; the returned id
    // is how later items are placed inside a folder.
    const QString year = addItem("drive-ops-docs", {}, "2026");
    const QString plan = addItem("drive-ops-docs", {}, "Business plan.docx", 48213);
    const QString prices = addItem("drive-ops-docs", {}, "Price list.xlsx", 19876);
    addItem("drive-ops-docs", {}, "Safety checklist.pdf", 1023);
    const QString quarter = addItem("drive-ops-docs", year, "Q3");
    addItem("drive-ops-docs", year, "Orders 2026.csv", 1536);
    addItem("drive-ops-docs", quarter, "Q3 review.pptx", 2250112);
    addItem("drive-ops-docs", quarter, "Supplier notes.txt", 1024);
    const QString deep = addItem("drive-ops-docs", quarter, "Workshop photos");
    addItem("drive-ops-docs", deep, "Bench layout.png", 1048576);

    // The scans folder holds kLargeFolderSize files named with a five-digit, zero-padded number
    // and a size spread by a prime step: i = 1 gives "Delivery note 00001.pdf" of 47919 bytes, i =
    // 2 gives 55838 bytes, and every size stays between 40000 and 939999.
    const QString scans = addItem("drive-ops-scans", {}, "Scans 2019-2026");
    for (int i = 1; i <= kLargeFolderSize; ++i)
        addItem("drive-ops-scans", scans,
                QStringLiteral("Delivery note %1.pdf").arg(i, 5, 10, QLatin1Char('0')),
                40000 + (i * 7919) % 900000);
    addItem("drive-ops-scans", {}, "Index.csv", 88123);

    addItem("drive-fin-docs", {}, "Budget 2026.xlsx", 77001);
    const QString accounts = addItem("drive-fin-docs", {}, "Year-end accounts 2025.pdf", 3145728);
    addItem("drive-fin-docs", {}, "VAT return notes.docx", 20480);
    const QString handbook = addItem("drive-hr-docs", {}, "Staff handbook.docx", 120500);
    addItem("drive-hr-docs", {}, "Holiday request form.pdf", 30111);

    // The cache starts with files of several kinds, one of them from a site the browse list
    // does not name.
    Json cached = Json::array();
    // Adding these through addToCache takes their names, site ids and MIME types from the item
    // table; all four are files, so the call cannot reject them.
    for (const QString& id : {plan, prices, accounts, handbook})
        cached.push_back({{"file_id", json::toStd(id)}});
    addToCache(cached);
    // This entry is pushed directly because its id is not in the item table, and addToCache would
    // reject it.
    m_cache.push_back({{"file_id", "f-legacy-1"},
                       {"file_name", "Quarterly management accounts for the board, March.pdf"},
                       {"site_id", "northwind.sharepoint.com,0ld5-archive,77aa-web"},
                       {"metadata", {{"mime_type", "application/json"}}}});
    // addToCache has just set the status to RUNNING; resetting it keeps the first cache-status
    // check at COMPLETED.
    m_status = QStringLiteral("COMPLETED");
}

// Returns the state already attached to the service, or makes it on the first call; only a direct
// child named demoSharepointState counts, so every route of one service shares a single state.
DemoSharepointState& DemoSharepointState::of(FakeService& service) {
    auto* state = service.findChild<DemoSharepointState*>(QStringLiteral("demoSharepointState"),
                                                          Qt::FindDirectChildrenOnly);
    return state ? *state : *new DemoSharepointState(service);
}

void DemoSharepointState::addDrive(const QString& siteId, const QString& driveId,
                                   const QString& name, const QString& description) {
    // operator[] inserts a null Json for a new site, which is replaced by an empty drives list
    // when that site gets its first library.
    Json& answer = m_drives[siteId];
    if (answer.is_null())
        answer = {{"drives", Json::array()}};
    Json drive = {{"drive_id", json::toStd(driveId)}, {"name", json::toStd(name)}};
    if (!description.isEmpty())
        drive["description"] = json::toStd(description);
    answer["drives"].push_back(std::move(drive));
    // This map also serves folder() and search() as the set of known library ids.
    m_driveSites.insert(driveId, siteId);
}

// Files every item under the key drive/parent, so a library's root items sit under
// "drive-ops-docs/" and a folder's children under the library id, a slash and the folder id. A
// negative size marks a folder. Ids join d or f, the library id and the item count plus one; items
// are never removed, so each gets a new number: the first item, the 2026 folder, is
// d-drive-ops-docs-1 and the business plan after it f-drive-ops-docs-2.
QString DemoSharepointState::addItem(const QString& driveId, const QString& parent,
                                     const QString& name, qint64 size) {
    QStringList& siblings = m_children[driveId + u'/' + parent];
    const bool folder = size < 0;
    const QString id =
        QStringLiteral("%1-%2-%3").arg(folder ? "d" : "f", driveId).arg(m_items.size() + 1);
    m_items.insert(
        id, {id, name, driveId, folder, folder ? 0 : size, folder ? QString() : mimeTypeOf(name)});
    siblings.append(id);
    return id;
}

// A folder entry has only item_id, name and is_folder; a file also carries file_id, equal to its
// item id, and size.
Json DemoSharepointState::itemJson(const Item& item) const {
    Json entry = {{"item_id", json::toStd(item.id)},
                  {"name", json::toStd(item.name)},
                  {"is_folder", item.folder}};
    // Odd sizes go out as strings and even ones as numbers, so both forms appear: 1023 is sent as
    // "1023", 19876 as 19876.
    if (!item.folder) {
        entry["file_id"] = json::toStd(item.id);
        // Some libraries send the size as text; the browser reads both.
        if (item.size % 2)
            entry["size"] = std::to_string(item.size);
        else
            entry["size"] = item.size;
    }
    return entry;
}

// Lists every site with its id and display name, whether or not it is connected.
Json DemoSharepointState::availableSites() const {
    Json sites = Json::array();
    for (const Site& site : m_sites)
        sites.push_back(
            {{"site_id", json::toStd(site.id)}, {"group_name", json::toStd(site.name)}});
    return sites;
}

// Only sites whose connected flag is set, in list order; at start these are Operations and
// Finance.
Json DemoSharepointState::connectedSites() const {
    Json sites = Json::array();
    for (const Site& site : m_sites) {
        if (site.connected)
            sites.push_back(
                {{"site_id", json::toStd(site.id)}, {"group_name", json::toStd(site.name)}});
    }
    return sites;
}

// Changes the first site whose id matches exactly; setting a flag to the value it already has
// still returns true.
bool DemoSharepointState::setConnected(const QString& siteId, bool connected) {
    for (Site& site : m_sites) {
        if (site.id == siteId) {
            site.connected = connected;
            return true;
        }
    }
    return false;
}

Json DemoSharepointState::browseSites() const {
    // The assistant browses the sites it uses; the archive site of an old cached file is gone.
    return connectedSites();
}

// A known site that never got a library has no entry here and so reads as unknown.
std::optional<Json> DemoSharepointState::drives(const QString& siteId) const {
    const auto it = m_drives.constFind(siteId);
    if (it == m_drives.constEnd())
        return std::nullopt;
    return *it;
}

// An empty item id lists the library root. A non-empty id must name a folder, else nothing is
// returned; a folder of another library yields an empty list, since its children sit under that
// other library's key.
std::optional<Json> DemoSharepointState::folder(const QString& driveId,
                                                const QString& itemId) const {
    if (!m_driveSites.contains(driveId))
        return std::nullopt;
    if (!itemId.isEmpty() && (!m_items.contains(itemId) || !m_items[itemId].folder))
        return std::nullopt;
    Json items = Json::array();
    // Children come out in the order they were added, not sorted.
    for (const QString& id : m_children.value(driveId + u'/' + itemId))
        items.push_back(itemJson(m_items[id]));
    return Json{{"items", std::move(items)}};
}

// Searches every depth of the library, folders included, matching the query as a substring
// regardless of case; an empty query matches every item of the library.
std::optional<Json> DemoSharepointState::search(const QString& driveId,
                                                const QString& query) const {
    if (!m_driveSites.contains(driveId))
        return std::nullopt;
    Json items = Json::array();
    for (const Item& item : m_items) {
        if (item.driveId == driveId && item.name.contains(query, Qt::CaseInsensitive))
            items.push_back(itemJson(item));
    }
    // The item hash has no stable order, so results are sorted by name; the comparison is on UTF-8
    // bytes, so upper-case initials sort before lower-case ones.
    std::sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        return a["name"].get<std::string>() < b["name"].get<std::string>();
    });
    return Json{{"items", std::move(items)}};
}

// Checks every entry before changing anything, so one non-object entry, non-string id, unknown id
// or folder id rejects the whole request and leaves the cache as it was. Files already cached are
// skipped, so repeating a request adds nothing twice, and an empty array is accepted. Every
// accepted call, even one that adds nothing, sets the status to RUNNING.
bool DemoSharepointState::addToCache(const Json& files) {
    if (!files.is_array())
        return false;
    QList<const Item*> found;
    for (const Json& file : files) {
        const QString id =
            file.is_object() && file.contains("file_id") && file["file_id"].is_string()
                ? json::toQString(file["file_id"].get<std::string>())
                : QString();
        const auto it = m_items.constFind(id);
        if (it == m_items.constEnd() || it->folder)
            return false;
        // Pointers into m_items stay valid because nothing inserts into the hash during this call.
        found.append(&*it);
    }
    for (const Item* item : found) {
        const bool cached = std::any_of(m_cache.begin(), m_cache.end(), [item](const Json& e) {
            return e["file_id"] == json::toStd(item->id);
        });
        if (cached)
            continue;
        // The site id comes from the library's site, so a cached file reports the site that owns
        // it.
        m_cache.push_back({{"file_id", json::toStd(item->id)},
                           {"file_name", json::toStd(item->name)},
                           {"site_id", json::toStd(m_driveSites.value(item->driveId))},
                           {"metadata", {{"mime_type", json::toStd(item->mimeType)}}}});
    }
    m_status = QStringLiteral("RUNNING");
    return true;
}

// Removes the first entry with that file id, which also covers entries outside the item table such
// as the legacy one; false when none matches.
bool DemoSharepointState::removeFromCache(const QString& fileId) {
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if ((*it)["file_id"] == json::toStd(fileId)) {
            m_cache.erase(it);
            return true;
        }
    }
    return false;
}

// Reading the status consumes it: RUNNING is reported once and the next read gives COMPLETED.
QString DemoSharepointState::takeStatus() {
    const QString status = m_status;
    m_status = QStringLiteral("COMPLETED");
    return status;
}

// The state is found or made once here and every handler captures it by reference, so all of them
// see each other's changes.
void addDemoSharepointRoutes(FakeService& service) {
    DemoSharepointState& state = DemoSharepointState::of(service);
    const auto field = [](const RecordedRequest& request, const char* name) {
        return request.formFields().value(QLatin1String(name));
    };
    service.on("GET", kCore + "get-available-sites/", [&state](const RecordedRequest&) {
        return jsonOf(200, {{"available_sites", state.availableSites()}});
    });
    service.on("GET", kCore + "connected-sites/",
               [&state](const RecordedRequest&) { return jsonOf(200, state.connectedSites()); });
    // One handler body serves both methods on the same path: POST connects the site and DELETE
    // disconnects it, each answering 404 for an unknown id.
    for (const bool add : {true, false})
        service.on(add ? "POST" : "DELETE", kCore + "site/",
                   [&state, field, add](const RecordedRequest& request) {
                       if (!state.setConnected(field(request, "site_id"), add))
                           return missing("No such site.");
                       return jsonOf(200, {{"server_message", "Site updated."}});
                   });
    service.on("GET", kCore + "browse/sites/", [&state](const RecordedRequest&) {
        return jsonOf(200, {{"sites", state.browseSites()}});
    });
    // Site, library, folder and query values arrive as form fields, while add-to-cached-files
    // below reads a JSON body.
    service.on("POST", kCore + "browse/drives/", [&state, field](const RecordedRequest& request) {
        const auto drives = state.drives(field(request, "site_id"));
        return drives ? jsonOf(200, *drives) : missing("No such site.");
    });
    service.on("POST", kCore + "browse/folder/", [&state, field](const RecordedRequest& request) {
        const auto items = state.folder(field(request, "drive_id"), field(request, "item_id"));
        return items ? jsonOf(200, *items) : missing("No such folder.");
    });
    service.on("POST", kCore + "browse/search/", [&state, field](const RecordedRequest& request) {
        const auto items = state.search(field(request, "drive_id"), field(request, "query"));
        return items ? jsonOf(200, *items) : missing("No such library.");
    });
    service.on("GET", kCore + "cached-files/", [&state](const RecordedRequest&) {
        return jsonOf(200, {{"cached_files", state.cachedFiles()}});
    });
    service.on("GET", kCore + "cache-status/", [&state](const RecordedRequest&) {
        return jsonOf(200, {{"status", json::toStd(state.takeStatus())}});
    });
    service.on("POST", kCore + "delete-cached-file/",
               [&state, field](const RecordedRequest& request) {
                   if (!state.removeFromCache(field(request, "file_id")))
                       return missing("File not found in cache.");
                   return jsonOf(200, {{"server_message", "File removed from cache."}});
               });
    // A body that fails to parse answers 400; so does one that is not an object, lacks a files
    // array or names any unknown file, and then nothing is cached.
    service.on("POST", kCore + "add-to-cached-files/", [&state](const RecordedRequest& request) {
        Json body;
        try {
            body = json::parse(QString::fromUtf8(request.body));
        } catch (const std::exception&) {
            return jsonOf(400, {{"server_message", "The request is not JSON."}});
        }
        if (!body.is_object() || !state.addToCache(body.value("files", Json())))
            return jsonOf(400, {{"server_message", "Unknown file in the request."}});
        return jsonOf(200, {{"server_message", "Files queued for caching."}});
    });
    // Starting the cache always answers an empty object and changes nothing; the status moves only
    // through add-to-cached-files and cache-status.
    service.on("POST", kCore + "start-cache/", jsonOf(200, Json::object()));
}
