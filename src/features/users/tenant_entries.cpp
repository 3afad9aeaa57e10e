/*
 * Reads the names and ids of accounting tenants from the service's JSON by data-source keyword,
 * and fetches each source's tenant list in turn. Only the exact keyword "xero" selects the Xero
 * reading; every other keyword, "quickbooks" included, is read as QuickBooks.
 */
#include "features/users/tenant_entries.h"

#include "components/custom_popup_dialog.h"
#include "core/wembra_ai_handler/datasources.h"

namespace tenant_entries {

namespace {
// A tenant that is not an object gives the fallback without being read; an object gives it when
// memberTextForm finds no text.
QString memberText(const Json& tenant, const char* key, const QString& fallback) {
    const auto value = tenant.is_object() ? json::memberTextForm(tenant, key) : std::nullopt;
    return value.value_or(fallback);
}
} // namespace

QString name(const QString& keyword, const Json& tenant) {
    return keyword == u"xero"
               ? memberText(tenant, "tenant_name", QStringLiteral("Unnamed tenant"))
               : memberText(tenant, "company_name", QStringLiteral("Unnamed company"));
}

QString id(const QString& keyword, const Json& tenant) {
    return memberText(tenant, keyword == u"xero" ? "tenant_id" : "realm_id", QString());
}

QString sourceName(const QString& keyword) {
    return keyword == u"xero" ? QStringLiteral("Xero") : QStringLiteral("QuickBooks");
}

// Each source's list is appended as one element: keywords xero then quickbooks give two elements,
// Xero's first, and the caller picks them by position.
QCoro::Task<std::optional<QList<Json>>> fetch(QString token, QStringList keywords) {
    QList<Json> lists;
    try {
        for (const QString& keyword : std::as_const(keywords)) {
            // Not a conditional expression: GCC 12 mishandles co_await inside one.
            if (keyword == u"xero")
                lists.append(co_await wembra_ai_handler::fetchXeroTenant(token));
            else
                lists.append(co_await wembra_ai_handler::fetchQBTenant(token));
        }
    } catch (const std::exception&) {
        // One failing source drops any lists already fetched.
        co_return std::nullopt;
    }
    co_return lists;
}

void showFetchFailure(QWidget* page) {
    CustomPopupDialog::show(page,
                            QStringLiteral("Failed to fetch tenant data. Please try again or "
                                           "contact your administrator."),
                            QStringLiteral("Fetching Tenants Failed"));
}

} // namespace tenant_entries
