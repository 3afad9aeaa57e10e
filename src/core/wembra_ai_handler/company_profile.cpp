#include "core/wembra_ai_handler/company_profile.h"

#include "core/api_failure.h"
#include "core/http_transport.h"

#include <array>
#include <optional>
#include <utility>

namespace wembra_ai_handler {

namespace {

// The form's field names, each with the key of the company details it is taken from.
constexpr std::array<std::pair<const char*, const char*>, 9> kFields{{
    {"company_name", "company_name"},
    {"contact_first_name", "contact_first_name"},
    {"contact_last_name", "contact_last_name"},
    {"contact_mobile", "contact_mobile"},
    {"address_line_1", "address_line_1"},
    {"address_line_2", "address_line_2"},
    {"address_line_3", "address_line_3"},
    {"postal_code", "postal_code"},
    {"www", "customer_website"},
}};

// Form values are texts: a missing key, a null or any other value leaves the field without
// one, and the form encoder then refuses the request.
std::optional<QString> textOf(const Json& details, const char* key) {
    if (!details.is_object())
        return std::nullopt;
    const auto it = details.find(key);
    if (it == details.end() || !it->is_string())
        return std::nullopt;
    return json::toQString(it->get<std::string>());
}

} // namespace

QCoro::Task<> updateProfileLead(Json companyDetails, QString token) {
    FormFields fields;
    for (const auto& [name, key] : kFields)
        fields.emplace_back(QString::fromLatin1(name), textOf(companyDetails, key));
    const auto request = makeRequest("POST", "/api/v1/core/lead/complete/", HeaderSet::Bearer,
                                     std::move(token), std::move(fields));
    const ApiResponse r = co_await performRequest(request);
    if (r.status >= 300)
        api_failure::raiseStandard(r);
}

} // namespace wembra_ai_handler
