/*
 * Paints the settings page's logo: a white rounded box framed in the status colour, with the logo
 * inside.
 */
#include "features/settings/sources_setup/source_logo_box.h"

#include <QPainter>

SourceLogoBox::SourceLogoBox(const QString& iconPath, QWidget* parent)
    : QWidget(parent)
    , m_logo(iconPath) {
    setFixedSize(64, 64);
}

void SourceLogoBox::setStatus(SourceStatus status) {
    m_status = status;
    update();
}

void SourceLogoBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(getBorderColor(m_status), 3));
    p.setBrush(Qt::white);
    // The 1.5 inset is half the 3-wide pen; the logo gets the 64 box less 8 on each side, 48 x 48.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    m_logo.paint(p, QRectF(rect()).adjusted(8, 8, -8, -8));
}
