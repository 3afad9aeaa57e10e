/*
 * Draws a rounded border with its label sitting on the top edge, through a free paint function
 * that OutlinedBox uses. OutlinedBox stacks a fixed-height row holding its one content widget
 * above a hidden error label. It repaints when the content gains or loses focus. paintEvent picks
 * the state, with error winning over focus and focus over disabled, and passes the row's geometry
 * to outlined_box::paint, which chooses the border colour, draws the border, and draws the elided
 * label on a surface-coloured patch.
 */
#include "components/outlined_box.h"

#include "theme/dark_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace outlined_box {

namespace {

QFont labelFont() {
    QFont font = darkTheme().text.bodySmall;
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

QRectF boxOf(const QRect& widget) {
    // Leaves kLabelRoom above the border for the label's upper half, and insets one pixel on the
    // other sides so the stroke stays inside the widget.
    return QRectF(widget).adjusted(1, kLabelRoom, -1, -1);
}

QColor paint(QPainter& p, const QRect& widget, const QString& label, State state) {
    const AppTheme& theme = darkTheme();
    // Only the focused state gets the 2-pixel primary border. Error is red, disabled is the
    // outline colour at alpha 90, and idle is the plain outline colour.
    const bool lit = state == State::focused;
    QColor border = theme.colors.outlineVariant;
    if (lit)
        border = theme.colors.primary;
    else if (state == State::error)
        border = theme.colors.error;
    else if (state == State::disabled)
        border.setAlpha(90);
    const QRectF box = boxOf(widget);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, lit ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, kRadius, kRadius);

    // The label sits on the outline, on a patch of the card's colour.
    const QFont small = labelFont();
    const QFontMetrics metrics(small);
    // A little slack: the advance is rounded, and eliding at it exactly cuts the label.
    const int labelWidth =
        std::min(metrics.horizontalAdvance(label) + 2, int(box.width()) - 2 * kPaddingX);
    // The patch starts 5 pixels left of the padding and is 8 wider than the text, which is drawn 4
    // pixels in from each side, so the border clears the text by about a pixel.
    const QRect labelBox(int(box.left()) + kPaddingX - 5,
                         widget.top() + kLabelRoom - metrics.height() / 2, labelWidth + 8,
                         metrics.height());
    p.fillRect(labelBox, theme.colors.surface);
    p.setFont(small);
    // An idle label keeps the muted outline colour; every other state tints it like the border.
    p.setPen(state == State::idle ? theme.colors.outlineVariant : border);
    p.drawText(labelBox.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(label, Qt::ElideRight, labelWidth));
    p.restore();
    return border;
}

} // namespace outlined_box

OutlinedBox::OutlinedBox(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_content(content) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_box = new QWidget(this);
    // The row is 64 pixels tall: 56 for the field plus 8 for the label above it.
    m_box->setFixedHeight(outlined_box::kFieldHeight + outlined_box::kLabelRoom);
    auto* row = new QHBoxLayout(m_box);
    // The top margin puts the content below the label and inside the border. The right margin is 4
    // pixels smaller than the left.
    row->setContentsMargins(outlined_box::kPaddingX, outlined_box::kLabelRoom + 2,
                            outlined_box::kPaddingX - 4, 2);
    if (content) {
        content->setParent(m_box);
        // Focus changes on the content reach eventFilter, which repaints the border colour.
        content->installEventFilter(this);
        // Fixed-width content takes no stretch and is followed by a stretch, so it stays at the
        // left. Other content fills the row.
        row->addWidget(content,
                       content->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? 0 : 1);
        if (content->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            row->addStretch(1);
    }
    column->addWidget(m_box);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(theme.text.bodySmall);
    m_error->setContentsMargins(outlined_box::kPaddingX, 0, outlined_box::kPaddingX, 0);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, theme.colors.error);
    m_error->setPalette(palette);
    m_error->hide();
    column->addWidget(m_error);
}

void OutlinedBox::setErrorText(const QString& text) {
    m_error->setText(text);
    // An empty text hides the label, which drops the error state at the next paint.
    m_error->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
    update();
}

QString OutlinedBox::errorText() const {
    return m_error->isVisible() ? m_error->text() : QString();
}

bool OutlinedBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void OutlinedBox::paintEvent(QPaintEvent*) {
    using outlined_box::State;
    QPainter p(this);
    State state = State::idle;
    if (!m_error->text().isEmpty() && m_error->isVisible())
        state = State::error;
    else if (m_content && m_content->hasFocus())
        state = State::focused;
    else if (!isEnabled())
        state = State::disabled;
    // m_box is a direct child, so its geometry is already in this widget's coordinates.
    outlined_box::paint(p, m_box->geometry(), m_label, state);
}
