#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>

// The dimming of the interactive guide: the whole widget in the dimming colour but for a hole
// with round corners around the highlighted element, which a thin frame in the primary colour
// outlines. The picture is drawn again only when the hole, the colour or the size changes;
// other repaints reuse it.
class SpotlightOverlayPainter : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kHoleRadius = 14;
    static constexpr qreal kFrameWidth = 2;

    explicit SpotlightOverlayPainter(QWidget* parent = nullptr);

    const std::optional<QRectF>& hole() const { return m_hole; }
    void setHole(const std::optional<QRectF>& hole);
    void setColor(const QColor& color);
    // How many times the picture has been drawn (it is kept between repaints).
    int drawnCount() const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void invalidate();
    void drawPicture();

    std::optional<QRectF> m_hole;
    QColor m_color;
    QPixmap m_picture;
    bool m_stale = true;
    int m_drawn = 0;
};
