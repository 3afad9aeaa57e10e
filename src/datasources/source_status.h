#pragma once

#include <QColor>

// A source's connection state, or one account's.
enum class SourceStatus {
    notConnected,
    authInProgress,
    needsSetup, // drawn by the pages, set by no operation
    connected,
    disabled, // drawn by the pages, set by no operation
};

// The border colour the source tiles and the settings page draw for a status.
QColor getBorderColor(SourceStatus status);
