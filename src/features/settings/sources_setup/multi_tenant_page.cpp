/*
 * Drives a connected-accounts page for a multi-account source. MultiTenantSource supplies the
 * texts, the JSON keys, the fetch and remove calls, the OAuth address and the frame layout. The
 * constructor builds the header, the list and the optional empty text, then starts load(). load()
 * and removeTenant() are coroutines that set the busy flag, await the service, and check a
 * QPointer before touching the page again. redraw() turns m_busy and m_addStarted into the frame's
 * busy state and the header button's label and action.
 */
#include "features/settings/sources_setup/multi_tenant_page.h"

#include "components/custom_popup_dialog.h"
#include "components/round_button_widget.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/datasources.h"
#include "datasources/authorization_addresses.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/account_list.h"
#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/load_failure_alert.h"
#include "features/settings/sources_setup/sub_page_parts.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderButtonWidth = 200;

// QuickBooks lists companies by company_name and realm_id, and shows a text when none come back.
MultiTenantSource quickbooks() {
    return {QStringLiteral("Connected QuickBooks Tenants:"),
            QStringLiteral("Fetching quickbooks data failed."),
            QStringLiteral("No Data showing, make sure QuickBooks is connected and try again "
                           "later."),
            "company_name",
            "realm_id",
            &wembra_ai_handler::fetchQBTenant,
            &wembra_ai_handler::removeQBTenant,
            &authorization_addresses::quickbooks,
            settings_frame::quickbooksAccounts};
}

// Xero has no empty text, so an empty answer leaves the list visible but blank; names and ids come
// from tenant_name and tenant_id.
MultiTenantSource xero() {
    return {QStringLiteral("Connected Xero Tenants:"),
            QStringLiteral("Fetching xero data failed."),
            std::nullopt,
            "tenant_name",
            "tenant_id",
            &wembra_ai_handler::fetchXeroTenant,
            &wembra_ai_handler::removeXeroTenant,
            &authorization_addresses::xeroMultiTenant,
            settings_frame::xeroAccounts};
}

} // namespace

MultiTenantPage::MultiTenantPage(MultiTenantSource source, AuthProvider& auth, AppRouter& router,
                                 HandlerServices services, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_auth(auth)
    , m_router(router)
    , m_services(std::move(services)) {
    setAccessibleName(m_source.cardTitle);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Callbacks capture this QPointer, so a press that arrives after the page is destroyed does
    // nothing.
    const QPointer<MultiTenantPage> self(this);
    m_headerButton = new RoundButtonWidget(kAddTenant, {}, true, content);
    m_headerButton->setFixedWidth(kHeaderButtonWidth);
    column->addWidget(sub_page_parts::headerRow(m_source.cardTitle, m_headerButton, content));
    column->addSpacing(15 + 20);

    m_list = new AccountListView(AccountRowStyle::accountPage, content);
    m_list->setAccessibleName(m_source.cardTitle);
    // The id is read from the row at the moment of the press; a row without an id ignores the
    // press.
    connect(m_list, &AccountListView::removePressed, this, [this](int row) {
        if (const auto& id = m_list->accounts()->row(row).id)
            startDetached(removeTenant(*id), "Removing an account failed");
    });
    column->addWidget(m_list, 1);
    // Only a source with emptyText gets the empty widget; showAccounts then shows either it or the
    // list, never both.
    if (m_source.emptyText) {
        m_empty = sub_page_parts::emptyText(*m_source.emptyText, &m_emptyLabel, content);
        column->addWidget(m_empty, 1);
    }

    m_frame = new SettingsPageFrame(
        m_source.layout, content,
        [self] {
            if (self)
                goToSourcesSetup(self->m_router);
        },
        this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // Showing an empty array first settles the visibility of the list and the empty text before
    // any answer; redraw then gives the header button its label and press action.
    showAccounts(Json::array());
    redraw();
    startDetached(load(), "Loading the accounts failed");
}

QLabel* MultiTenantPage::emptyLabel() const {
    return m_empty && !m_empty->isHidden() ? m_emptyLabel : nullptr;
}

void MultiTenantPage::setLoading(bool loading) {
    m_busy = loading;
    redraw();
}

void MultiTenantPage::redraw() {
    m_frame->setBusy(m_busy);
    const QPointer<MultiTenantPage> self(this);
    // After addTenant the button reloads instead of opening the browser again; a load that is
    // still the latest clears m_addStarted and turns it back into Add Tenant.
    if (m_addStarted) {
        m_headerButton->setLabel(kCheckConnected);
        m_headerButton->setOnPressed([self] {
            if (self)
                startDetached(self->load(), "Loading the accounts failed");
        });
    } else {
        m_headerButton->setLabel(kAddTenant);
        m_headerButton->setOnPressed([self] {
            if (self)
                self->addTenant();
        });
    }
    m_headerButton->setAccessibleName(m_headerButton->text());
}

void MultiTenantPage::showAccounts(const Json& accounts) {
    QList<AccountRow> rows;
    rows.reserve(qsizetype(accounts.size()));
    for (const Json& entry : accounts)
        rows.append(AccountRow::named(entry_fields::name(entry, m_source.nameKey),
                                      entry_fields::id(entry, m_source.idKey)));
    const bool empty = rows.isEmpty();
    m_list->accounts()->setRows(std::move(rows));
    if (m_empty) {
        m_empty->setVisible(empty);
        m_list->setVisible(!empty);
    }
}

QCoro::Task<> MultiTenantPage::load() {
    const QPointer<MultiTenantPage> self(this);
    const QString token = m_auth.jwtToken().value_or(QString());
    const auto fetch = m_source.fetch;
    // Only the answer whose tag is still current updates rows and flags. Example: loads 1 and 2
    // both run, and answer 1 arrives with m_loadTag at 2, so it is dropped.
    const int tag = ++m_loadTag;
    setLoading(true);
    std::optional<QString> failure;
    Json accounts;
    try {
        accounts = co_await fetch(token);
    } catch (const AppError& e) {
        failure = e.text();
    }
    if (!self)
        co_return;
    if (tag == m_loadTag) {
        // A failed load keeps the rows already shown; either way the busy state and the add flow
        // end.
        if (!failure) {
            showAccounts(accounts);
        }
        m_addStarted = false;
        m_busy = false;
        redraw();
    }
    // The failure dialog opens even for a superseded load, and its Try Again starts a fresh load.
    if (failure)
        showLoadFailureAlert(
            this, m_source.failureTitle, *failure,
            [self] {
                if (self)
                    startDetached(self->load(), "Loading the accounts failed");
            },
            m_router);
}

void MultiTenantPage::addTenant() {
    m_addStarted = true;
    // Busy is set and cleared within this one call, while the URL is built and handed to openUrl;
    // only m_addStarted stays set, so the header becomes Check connected.
    setLoading(true);
    const QString uuid = m_auth.tenantUuid().value_or(QString());
    // Nothing opens when withState yields no URL or no openUrl is set, but the header still
    // switches.
    if (const auto url =
            authorization_addresses::withState(m_source.address(m_services.oauth), uuid);
        url && m_services.openUrl)
        m_services.openUrl(*url);
    setLoading(false);
}

QCoro::Task<> MultiTenantPage::removeTenant(QString id) {
    if (id.isEmpty())
        co_return;
    const QPointer<MultiTenantPage> self(this);
    const QString token = m_auth.jwtToken().value_or(QString());
    const auto remove = m_source.remove;
    setLoading(true);
    bool removed = false;
    try {
        co_await remove(token, id);
        removed = true;
    } catch (const AppError&) {
    }
    if (!self)
        co_return;
    if (removed)
        CustomPopupDialog::show(this, QStringLiteral("Tenant removed."),
                                QStringLiteral("Tenant Removed"));
    else
        CustomPopupDialog::show(this,
                                QStringLiteral("Failed to remove tenant. Please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Remove Tenant Failed"));
    // The list reloads after either outcome, so a removed tenant disappears from it.
    startDetached(load(), "Loading the accounts failed");
    setLoading(false);
}

QBMultiTenantPage::QBMultiTenantPage(AuthProvider& auth, AppRouter& router,
                                     HandlerServices services, QWidget* parent)
    : MultiTenantPage(quickbooks(), auth, router, std::move(services), parent) {}

XeroMultiTenantPage::XeroMultiTenantPage(AuthProvider& auth, AppRouter& router,
                                         HandlerServices services, QWidget* parent)
    : MultiTenantPage(xero(), auth, router, std::move(services), parent) {}
