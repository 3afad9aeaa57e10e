#pragma once

#include "core/json.h"

#include <QString>

// A file item's "size" as the browser shows it: "" without one, bytes below 1024 ("1023 B"),
// then kilobytes and megabytes with one decimal ("1.5 KB", "1.0 MB"). A size that is not a
// whole number, nor a text holding one, counts as 0.
QString formatFileSize(const Json* size);
