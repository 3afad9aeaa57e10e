#pragma once

#include "core/json.h"

namespace wembra_ai_handler {

// The list of objects under key, or an empty list when the member is missing or null.
inline Json listMemberOrEmpty(const Json& body, const char* key) {
    const auto it = json::requireObject(body).find(key);
    if (it == body.end() || it->is_null())
        return Json::array();
    return json::requireListOfObjects(*it);
}

} // namespace wembra_ai_handler
