/*
 * Creates a label that shows its text as plain text, in the given font, with the colour set
 * through its palette's WindowText role.
 */
#include "components/text_label.h"

#include <QLabel>

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
