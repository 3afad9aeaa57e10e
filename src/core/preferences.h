#pragma once

#include <QSettings>

#include <functional>
#include <memory>

// The program's small preferences store (the user's own settings file). It keeps flags and
// times, never a secret.
namespace preferences {

using Opener = std::function<std::unique_ptr<QSettings>()>;

std::unique_ptr<QSettings> open();

} // namespace preferences
