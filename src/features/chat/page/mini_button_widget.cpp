/*
 * Paints a fixed-width framed label and sends every click of the button to the stored action
 * through tap. The widget is 192 px wide: a 180 px frame with a 6 px gap on each side. The label
 * is centred inside the frame.
 */
#include "features/chat/page/mini_button_widget.h"

#include "theme/dark_theme.h"

#include <QPainter>

namespace {

constexpr int kOutside = 6; // space around the frame
constexpr int kInside = 6;  // between the frame and the label
constexpr int kFrameWidth = 180;

} // namespace

MiniButtonWidget::MiniButtonWidget(const QString& label, std::function<void()> onTap,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_onTap(std::move(onTap)) {
    QFont font = darkTheme().text.bodySmall;
    font.setPixelSize(10);
    setFont(font);
    setText(label);
    setAccessibleName(label);
    // 180 plus 6 on each side gives 192.
    setFixedWidth(kFrameWidth + 2 * kOutside);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only, so a mouse click leaves no focus mark behind.
    setFocusPolicy(Qt::TabFocus);
    // Mouse clicks, the Space key and click() all emit clicked, so every way of pressing runs the
    // same action.
    connect(this, &QAbstractButton::clicked, this, &MiniButtonWidget::tap);
}

QString MiniButtonWidget::label() const {
    return text();
}

void MiniButtonWidget::tap() {
    // An empty action makes a tap do nothing.
    if (m_onTap)
        m_onTap();
}

QSize MiniButtonWidget::sizeHint() const {
    // For example, a font 12 px high gives 12 + 2 × (6 + 6) = 36 px.
    return {kFrameWidth + 2 * kOutside, fontMetrics().height() + 2 * (kOutside + kInside)};
}

void MiniButtonWidget::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame =
        QRectF(rect()).adjusted(kOutside + 0.5, kOutside + 0.5, -kOutside - 0.5, -kOutside - 0.5);
    painter.setPen(QPen(QColor(59, 60, 62), 1));
    painter.setBrush(theme.colors.surfaceDim);
    painter.drawRoundedRect(frame, 5, 5);
    // The dotted focus ring is drawn 2 px inside the frame, only while the button has focus.
    if (hasFocus()) {
        QColor ring = theme.colors.primary;
        ring.setAlpha(160);
        painter.setPen(QPen(ring, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 3, 3);
    }
    painter.setPen(theme.colors.tertiary);
    // Single line: a long label is not wrapped.
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text());
}
