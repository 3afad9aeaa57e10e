#pragma once

#include "datasources/source_status.h"
#include "features/settings/sources_setup/source_logo.h"

#include <QWidget>

// The settings page's logo: 64 x 64, white, framed 3 wide in the status's colour.
class SourceLogoBox : public QWidget {
    Q_OBJECT

public:
    SourceLogoBox(const QString& iconPath, QWidget* parent = nullptr);

    void setStatus(SourceStatus status);
    SourceStatus status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SourceLogo m_logo;
    SourceStatus m_status = SourceStatus::notConnected;
};
