#include "features/chat/page/mini_button_widget.h"

#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

MiniButtonWidget::MiniButtonWidget(const QString& label, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap)) {
    const AppTheme& theme = darkTheme();
    // 180 wide with 6 of spacing outside the frame.
    setFixedWidth(180 + 12);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_label = new QLabel(label);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = theme.text.bodySmall;
    font.setPixelSize(10);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, theme.colors.tertiary);
    m_label->setPalette(palette);
    layout->addWidget(m_label);
}

QString MiniButtonWidget::label() const {
    return m_label->text();
}

void MiniButtonWidget::tap() {
    if (m_onTap)
        m_onTap();
}

void MiniButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(59, 60, 62), 1));
    painter.setBrush(darkTheme().colors.surfaceDim);
    painter.drawRoundedRect(QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5), 5, 5);
}

void MiniButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}
