/*
 * Draws one line of text with a pen that is a diagonal linear gradient. A looping animation from 0
 * to 1 shifts the gradient across the widget. Each animation step stores the phase and repaints.
 * The animation is handed to a SeenLoop together with the widget.
 */
#include "features/chat/page/shimmer_label.h"

#include "components/seen_watch.h"
#include "theme/dark_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

ShimmerLabel::ShimmerLabel(QWidget* parent)
    : QWidget(parent)
    , m_sweep(new QVariantAnimation(this)) {
    QFont font = darkTheme().text.titleMedium;
    font.setWeight(QFont::Normal);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(2000);
    // -1 loops without end.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
    new SeenLoop(this, m_sweep);
}

void ShimmerLabel::setText(const QString& text) {
    // Setting the same text skips the repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

bool ShimmerLabel::isAnimating() const {
    return m_sweep->state() == QAbstractAnimation::Running;
}

QSize ShimmerLabel::sizeHint() const {
    // Always 740 px wide, whatever the text.
    return {740, fontMetrics().height() + 4};
}

void ShimmerLabel::paintEvent(QPaintEvent*) {
    const ColorScheme& colors = darkTheme().colors;
    // Falls back to black when the theme gives no valid shadow colour.
    const QColor shade = colors.shadow.isValid() ? colors.shadow : QColor(Qt::black);
    // The gradient is as wide as the line and slides across it, wrapping round.
    const qreal w = width();
    // The dark band sits near shift + w/2. With w = 740, phase 0 puts it at -370 and phase 1 at
    // 1110, both out of sight; phase 0.5 puts it at the middle, 370.
    const qreal shift = (m_phase * 2 - 1) * w;
    QLinearGradient gradient(QPointF(shift, 0), QPointF(shift + w, height()));
    gradient.setColorAt(0, colors.primary);
    gradient.setColorAt(0.35, colors.primary);
    gradient.setColorAt(0.5, shade);
    gradient.setColorAt(0.65, colors.primary);
    gradient.setColorAt(1.0, colors.primary);
    // Pad spread holds the end colours beyond the gradient, so the text outside the band stays
    // primary.
    gradient.setSpread(QGradient::PadSpread);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
