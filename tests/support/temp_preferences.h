#pragma once

#include "core/preferences.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A preferences file of its own in a temporary folder, in place of the user's.
class TempPreferences {
public:
    std::unique_ptr<QSettings> open() const {
        return std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("preferences.ini")),
                                           QSettings::IniFormat);
    }
    preferences::Opener opener() const {
        return [this] {
            return open();
        };
    }

private:
    QTemporaryDir m_dir;
};
