#include "core/preferences.h"

namespace preferences {

// Each call gives a new user-scope QSettings, owned by the caller.
std::unique_ptr<QSettings> open() {
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Wembra"),
                                       QStringLiteral("Ask Wembra AI"));
}

} // namespace preferences
