/*
 * Lists every SharePoint site the service reports, each with a tick the user can change, and saves
 * the differences from the connected set. Loading starts at construction and fetches all sites,
 * then the connected ones. Each site's tick is written into its own Json, and redraw copies
 * m_available into the item model; user ticks flow back through onItemChanged. Saving compares
 * ticks with m_connectedIds, sends one request per difference, then goes back or reloads. Each
 * coroutine re-checks a QPointer after every await, because the page may be destroyed while a
 * request is pending.
 */
#include "features/settings/sources_setup/sharepoint/sharepoint_site_addition_page.h"

#include "components/custom_popup_dialog.h"
#include "components/round_button_widget.h"
#include "components/text_label.h"
#include "components/tick_list_view.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/datasources.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/load_failure_alert.h"
#include "features/settings/sources_setup/sub_page_parts.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"

#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr int kSaveWidth = 400;
// Key in each site object under which the page keeps that site's tick, alongside the fields the
// service sent.
constexpr char kActive[] = "isActive";

} // namespace

SharepointSiteAdditionPage::SharepointSiteAdditionPage(AuthProvider& auth, AppRouter& router,
                                                       HandlerServices services, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_services(std::move(services)) {
    setAccessibleName(QStringLiteral("SharePoint sites"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sub_page_parts::headerRow(
        QStringLiteral("Choose which site to add to Ask Wembra:"), nullptr, content));
    column->addSpacing(15 + 20);

    m_model = new QStandardItemModel(this);
    m_list = new TickListView(content);
    m_list->setModel(m_model);
    sub_page_parts::setUpCardList(m_list, QStringLiteral("SharePoint sites"));
    column->addWidget(m_list, 1);
    m_empty = sub_page_parts::emptyText(
        QStringLiteral("No Data showing, make sure sharepoint is connected and try again later."),
        &m_emptyLabel, content);
    column->addWidget(m_empty, 1);
    column->addSpacing(15);

    const QPointer<SharepointSiteAdditionPage> self(this);
    m_save = new RoundButtonWidget(
        QStringLiteral("Save Changes"),
        [self] {
            if (self)
                startDetached(self->_savePermissions(), "Saving the SharePoint sites failed");
        },
        true, content);
    m_save->setFixedWidth(kSaveWidth);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    connect(m_model, &QStandardItemModel::itemChanged, this,
            &SharepointSiteAdditionPage::onItemChanged);

    m_frame = new SettingsPageFrame(
        settings_frame::sharepointSites, content,
        [self] {
            if (self)
                self->m_router.go(QStringLiteral("/settings/sources-setup/sharepoint"));
        },
        this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // Draws the empty state at once; the list fills in when the load started below finishes.
    redraw();
    startDetached(_loadSiteInformation(), "Loading the SharePoint sites failed");
}

QLabel* SharepointSiteAdditionPage::emptyLabel() const {
    // Only while the empty text is shown, which is while m_available holds no sites.
    return m_empty->isHidden() ? nullptr : m_emptyLabel;
}

bool SharepointSiteAdditionPage::isConnected(const QString& siteId) const {
    return m_connectedIds.contains(siteId);
}

QList<SiteChange> SharepointSiteAdditionPage::pendingChanges() const {
    QList<SiteChange> changes;
    // Without a known connected set there is no basis for a difference, so nothing is pending.
    if (!m_connectedKnown)
        return changes;
    for (const Json& site : m_available) {
        const auto id = entry_fields::id(site, "site_id");
        if (!id)
            continue;
        const bool ticked = entry_fields::flag(site, kActive);
        const bool connected = isConnected(*id);
        // A change's remove flag is the site's current connection. Ticked but not connected gives
        // {id, false}, an add; unticked but connected gives {id, true}, a removal. Sites without a
        // "site_id" are skipped.
        if (ticked != connected)
            changes.append({*id, connected});
    }
    return changes;
}

void SharepointSiteAdditionPage::setTicked(int row, bool ticked) {
    // Rows that redraw left disabled (connected set unknown, or no id) cannot be ticked. The new
    // check state reaches onItemChanged through the model's itemChanged signal.
    if (QStandardItem* item = m_model->item(row); item && item->isEnabled())
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void SharepointSiteAdditionPage::onItemChanged(QStandardItem* item) {
    const int row = item->row();
    // Rows beyond m_available, and sites that are not objects, have nowhere to hold the tick.
    if (row < 0 || size_t(row) >= m_available.size() || !m_available[row].is_object())
        return;
    m_available[row][kActive] = item->checkState() == Qt::Checked;
}

void SharepointSiteAdditionPage::setLoading(bool loading) {
    m_busy = loading;
    redraw();
}

void SharepointSiteAdditionPage::redraw() {
    m_frame->setBusy(m_busy);
    // Writing the stored ticks into the items must not run onItemChanged back into m_available.
    const QSignalBlocker quiet(m_model);
    const bool sameRows = m_model->rowCount() == int(m_available.size());
    if (!sameRows)
        m_model->setRowCount(int(m_available.size()));
    for (int row = 0; row < int(m_available.size()); ++row) {
        const Json& site = m_available[row];
        QStandardItem* item = m_model->item(row);
        if (!item) {
            item = new QStandardItem;
            m_model->setItem(row, item);
        }
        // NoItemFlags leaves a row neither enabled nor checkable, unless the connected set is
        // known and the site has an id.
        const bool usable = m_connectedKnown && entry_fields::id(site, "site_id").has_value();
        item->setText(entry_fields::name(site, "group_name"));
        item->setFlags(usable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        item->setCheckState(entry_fields::flag(site, kActive) ? Qt::Checked : Qt::Unchecked);
    }
    // The signals were held back: the view learns of the new rows at once.
    if (!sameRows || m_available.empty())
        m_list->reset();
    else
        m_list->viewport()->update();
    const bool empty = m_available.empty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    // Matches the early return in _savePermissions: nothing can be saved while the connected set
    // is unknown.
    m_save->setEnabledFlag(m_connectedKnown);
}

QCoro::Task<> SharepointSiteAdditionPage::_loadSiteInformation() {
    const QPointer<SharepointSiteAdditionPage> self(this);
    const QString token = m_auth.jwtToken().value_or(QString());
    setLoading(true);
    std::optional<QString> failure;
    try {
        Json available = co_await wembra_ai_handler::getAllSharepointSites(token);
        if (!self)
            co_return;
        m_available = std::move(available);
        // The inner handler marks the connected set unknown and rethrows. That way the outer
        // handler records the error text whichever of the two requests failed.
        try {
            Json connected = co_await wembra_ai_handler::getActiveSharepointSites(token);
            if (!self)
                co_return;
            // Rebuilt from scratch on each load; entries without a "site_id" text are ignored.
            m_connectedIds.clear();
            for (const Json& site : connected) {
                if (const auto id = entry_fields::text(site, "site_id"))
                    m_connectedIds.insert(*id);
            }
            m_connectedKnown = true;
        } catch (const AppError&) {
            if (self)
                m_connectedKnown = false;
            throw;
        }
    } catch (const AppError& e) {
        failure = e.text();
    }
    if (!self)
        co_return;
    // A failed first request leaves the ticks as the user left them.
    const bool sitesLoaded = !failure || !m_connectedKnown;
    for (Json& site : m_available) {
        if (site.is_object() && sitesLoaded)
            site[kActive] = false;
    }
    if (!failure) {
        for (Json& site : m_available) {
            if (const auto id = entry_fields::id(site, "site_id"); id && isConnected(*id))
                site[kActive] = true;
        }
    }
    m_busy = false;
    redraw();
    // The alert's retry runs the whole load again, both requests.
    if (failure)
        showLoadFailureAlert(
            this, QStringLiteral("Fetching sharepoint data failed."), *failure,
            [self] {
                if (self)
                    startDetached(self->_loadSiteInformation(),
                                  "Loading the SharePoint sites failed");
            },
            m_router);
}

void SharepointSiteAdditionPage::recordApplied(const SiteChange& change) {
    // Keeps m_connectedIds in step with what the service has accepted, so pendingChanges
    // afterwards lists only what is still unsent.
    if (change.remove)
        m_connectedIds.remove(change.siteId);
    else
        m_connectedIds.insert(change.siteId);
}

QCoro::Task<> SharepointSiteAdditionPage::_savePermissions() {
    const QPointer<SharepointSiteAdditionPage> self(this);
    if (!m_connectedKnown)
        co_return;
    const QString token = m_auth.jwtToken().value_or(QString());
    const HandlerServices::Delay pause = m_services.delay;
    // The changes are fixed before the loop; ticks changed during the save wait for the next save.
    const QList<SiteChange> changes = pendingChanges();
    setLoading(true);
    bool failed = false;
    for (const SiteChange& change : changes) {
        try {
            co_await wembra_ai_handler::addSharepointSiteToTenant(token, change.siteId,
                                                                  change.remove);
        } catch (const AppError&) {
            failed = true;
        }
        if (!self)
            co_return;
        // The failed change is not recorded, and the changes after it are not tried.
        if (failed)
            break;
        recordApplied(change);
        // The pause runs only when the services supply a delay, and it follows each applied
        // change, the last one included.
        if (pause)
            co_await pause(std::chrono::milliseconds(kPauseMs));
        if (!self)
            co_return;
    }
    if (failed) {
        CustomPopupDialog::show(this,
                                QStringLiteral("Failed to update permissions. Please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Update Permissions Failed"));
        setLoading(false);
        co_return;
    }
    CustomPopupDialog::show(this, QStringLiteral("Permissions updated."),
                            QStringLiteral("Permissions Updated"));
    // With a location to return to, the page leaves; otherwise it reloads to show the service's
    // current state.
    if (m_router.backLocation()) {
        setLoading(false);
        m_router.goBack();
        co_return;
    }
    // The load clears the busy flag itself; the call after it repeats that only if the page still
    // exists.
    co_await _loadSiteInformation();
    if (self)
        setLoading(false);
}
