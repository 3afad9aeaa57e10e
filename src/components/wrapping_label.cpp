/*
 * Makes a word-wrapped plain-text label report its wrapped height as a plain size hint, and has
 * layouts ask again whenever its width changes.
 */
#include "components/wrapping_label.h"

#include <QResizeEvent>

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int WrappingLabel::wrappedHeight() const {
    // A floor of 200 pixels stops a narrow, not yet sized label from reporting a very tall height.
    return QLabel::heightForWidth(std::max(width(), 200));
}

QSize WrappingLabel::sizeHint() const {
    return {QLabel::sizeHint().width(), wrappedHeight()};
}

QSize WrappingLabel::minimumSizeHint() const {
    // A minimum width of 0 lets the layout narrow the label freely.
    return {0, wrappedHeight()};
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}
