/*
 * Paints a rounded rectangle in the theme's secondary colour over the whole widget, and reports
 * the size given at construction as its size hint.
 */
#include "features/chat/charts/chart_dialog_panel.h"

#include "theme/dark_theme.h"

#include <QPainter>

ChartDialogPanel::ChartDialogPanel(QSize preferred, QWidget* parent)
    : QWidget(parent)
    , m_preferred(preferred) {}

void ChartDialogPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.secondary);
    p.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
