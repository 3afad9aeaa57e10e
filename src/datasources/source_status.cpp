/*
 * Maps each status to a fixed ARGB border colour; disabled is the only one whose alpha byte is
 * below full, so it alone draws partly transparent.
 */
#include "datasources/source_status.h"

QColor getBorderColor(SourceStatus status) {
    switch (status) {
    case SourceStatus::notConnected:
        return QColor::fromRgba(0xFFFFFFFF);
    case SourceStatus::authInProgress:
        return QColor::fromRgba(0xFF2196F3);
    case SourceStatus::needsSetup:
        return QColor::fromRgba(0xFFFF9800);
    case SourceStatus::connected:
        return QColor::fromRgba(0xFF4CAF50);
    case SourceStatus::disabled:
        return QColor::fromRgba(0x289E9E9E);
    }
    // A value outside the enum gets the same colour as notConnected.
    return QColor::fromRgba(0xFFFFFFFF);
}
