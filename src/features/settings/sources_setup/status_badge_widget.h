#pragma once

#include "datasources/source_status.h"

#include <QWidget>

class QPainter;
class QVariantAnimation;
class SeenLoop;

// A status as a pill: its label in the status's colour on a faint fill of it (solid white for
// "Not connected"), with a turning ring before the label while authentication runs.
class StatusBadgeWidget : public QWidget {
    Q_OBJECT

public:
    explicit StatusBadgeWidget(SourceStatus status, QWidget* parent = nullptr);

    void setStatus(SourceStatus status);
    SourceStatus status() const { return m_status; }
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The badge's size and look for rows that paint it; the ring stands at its turn phase
    // (degrees).
    static QSize badgeSize(SourceStatus status, const QFont& base);
    static void paintBadge(QPainter* painter, const QRectF& box, SourceStatus status,
                           const QFont& base, qreal phase = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAnimation();

    SourceStatus m_status;
    QVariantAnimation* m_ring;
    SeenLoop* m_spinning;
    qreal m_phase = 0;
};
