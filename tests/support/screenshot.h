#pragma once

#include <QString>
#include <QWidget>

// Saves a picture of the widget as NAME.png in WEMBRA_SCREENSHOT_DIR, when that is set, so the
// screens a test builds can be looked at.
inline void screenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("WEMBRA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
