#pragma once

#include "datasources/source_status.h"
#include "features/settings/sources_setup/source_logo.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

class QVariantAnimation;

// What one tile of the sources overview shows.
struct DataSource {
    QString name; // the tile's accessible name
    QString iconPath;
    SourceStatus status = SourceStatus::notConnected;
    std::function<void()> onTap;
};

// A source's tile: its logo on white inside a border in the status's colour. While the pointer
// is over it the tile casts a shadow, fading in and out over 120 ms; the shadow is painted by
// the tile's parent (SourceGridWidget), since it falls outside the tile. A disabled tile is
// greyed, shows the basic cursor, casts no shadow and ignores taps.
class SourceButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kPadding = 20;
    static constexpr int kLogoHeight = 60;
    static constexpr int kBorderWidth = 3;
    static constexpr int kRadius = 12;
    static constexpr int kAnimationMs = 120;

    explicit SourceButtonWidget(DataSource source, QWidget* parent = nullptr);

    const DataSource& source() const { return m_source; }
    bool hovered() const { return m_hovered; }
    // 0 without a shadow, 1 with the full shadow, in between while it fades.
    qreal shadowLevel() const { return m_shadowLevel; }
    QVariantAnimation* shadowAnimation() const { return m_animation; }

    QSize sizeHint() const override { return {100, 100}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    DataSource m_source;
    SourceLogo m_logo;
    bool m_hovered = false;
    qreal m_shadowLevel = 0;
    QVariantAnimation* m_animation;
};
