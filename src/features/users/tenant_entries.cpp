#include "features/users/tenant_entries.h"

namespace tenant_entries {

namespace {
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

} // namespace tenant_entries
