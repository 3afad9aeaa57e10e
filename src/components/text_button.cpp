/*
 * Gives a text button its label, the same text as its accessible name, the pointing cursor, Tab
 * focus and a fixed size policy, and runs the press action on each click.
 */
#include "components/text_button.h"

#include <QAbstractButton>

void setUpTextButton(QAbstractButton& button, const QString& label,
                     std::function<void()> onPressed) {
    button.setText(label);
    button.setAccessibleName(label);
    button.setCursor(Qt::PointingHandCursor);
    button.setFocusPolicy(Qt::TabFocus);
    button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [onPressed = std::move(onPressed)] {
                         if (onPressed)
                             onPressed();
                     });
}
