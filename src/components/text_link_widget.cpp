/*
 * Paints a text button as single-line text in its own colour, centred inside an equal margin on
 * every side, with a dotted rectangle while it has keyboard focus. setUpTextButton supplies the
 * label and the click action.
 */
#include "components/text_link_widget.h"

#include "components/text_button.h"

#include <QPainter>

TextLinkWidget::TextLinkWidget(const QString& text, const QFont& font, const QColor& color,
                               int margin, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_margin(margin) {
    setFont(font);
    setUpTextButton(*this, text, std::move(onPressed));
}

QSize TextLinkWidget::sizeHint() const {
    const QFontMetrics metrics(font());
    // For example, text 100 pixels wide and 18 high with a margin of 6 gives a hint of 112 by 30.
    return {metrics.horizontalAdvance(text()) + 2 * m_margin, metrics.height() + 2 * m_margin};
}

void TextLinkWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color);
    p.drawText(rect().marginsRemoved(QMargins(m_margin, m_margin, m_margin, m_margin)),
               Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QColor ring = m_color;
        ring.setAlpha(120);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        // The rectangle loses one pixel on the right and bottom so the one-pixel pen stays inside
        // the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
