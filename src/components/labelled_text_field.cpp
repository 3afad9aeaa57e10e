/*
 * Draws a text field whose label rests inside the outlined box while the field is empty and
 * unfocused, and floats onto the box's top border once it has focus or text. The base class paints
 * the border first. This class then paints the label over it, and a floating label gets a
 * surface-coloured patch beneath it, so the border looks broken there.
 */
#include "components/labelled_text_field.h"

#include "theme/dark_theme.h"

#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kPaddingX = 12; // as the outlined field's text
constexpr int kNotchPadding = 4;
// Room above the outline for the floating label's upper half.
constexpr int kTopRoom = 8;

} // namespace

LabelledTextField::LabelledTextField(const QString& label, Keyboard keyboard, QWidget* parent)
    : OutlinedTextField({}, parent)
    , m_label(label) {
    // Leaves room above the box for the floating label, whose upper half lies above the border.
    setContentsMargins(0, kTopRoom, 0, 0);
    setAccessibleName(label);
    lineEdit()->setAccessibleName(label);
    switch (keyboard) {
    case Keyboard::text:
        break;
    case Keyboard::phone:
        lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    case Keyboard::webAddress:
        lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
        break;
    }
    // Typing the first character or clearing the last one moves the label, so each text change
    // repaints. Focus changes already repaint through the base class's event filter.
    connect(lineEdit(), &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
}

bool LabelledTextField::labelFloats() const {
    return lineEdit()->hasFocus() || !lineEdit()->text().isEmpty();
}

void LabelledTextField::paintEvent(QPaintEvent* event) {
    OutlinedTextField::paintEvent(event);
    const AppTheme& theme = darkTheme();
    // The line edit's parent is the base class's border box, so this rectangle is the border's
    // rectangle in this widget.
    const QRect box = lineEdit()->parentWidget()->geometry();
    QPainter p(this);
    p.setPen(lineEdit()->hasFocus() ? theme.colors.primary : theme.colors.outlineVariant);
    if (!labelFloats()) {
        p.setFont(theme.text.bodyLarge);
        p.drawText(box.adjusted(kPaddingX, 0, -kPaddingX, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_label);
        return;
    }
    // On the top border, which is broken where the label crosses it.
    const QFontMetrics metrics(theme.text.bodySmall);
    // Centred on the top border: with a 16-pixel font height, the label spans from 8 pixels above
    // box.top() to 8 below it.
    const QRect text(box.left() + kPaddingX, box.top() - metrics.height() / 2,
                     metrics.horizontalAdvance(m_label), metrics.height());
    // The patch reaches kNotchPadding past each end of the text, so the border stops 4 pixels
    // short of it.
    p.fillRect(text.adjusted(-kNotchPadding, 0, kNotchPadding, 0), theme.colors.surface);
    p.setFont(theme.text.bodySmall);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_label);
}
