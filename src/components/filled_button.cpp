/*
 * Creates a push button whose look comes entirely from a style sheet: the given fill and ink,
 * lighter(110) of the fill under the pointer, darker(120) while pressed, and a 2px onSurface
 * border while focused.
 */
#include "components/filled_button.h"

#include "theme/dark_theme.h"

#include <QPushButton>

QPushButton* filledButton(const QString& label, const QColor& fill, const QColor& ink,
                          QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme.text.labelLarge);
    button->setMinimumHeight(36);
    // The colours go in as #rrggbb from QColor::name(), so any transparency in the fill or ink is
    // lost.
    button->setStyleSheet(
        // The ring is the keyboard's sign; the platform's tinted focus box over the label
        // would only blur it.
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                       " border-radius: 4px; padding: 0 16px; outline: none; }"
                       " QPushButton:hover { background-color: %3; }"
                       " QPushButton:pressed { background-color: %4; }"
                       " QPushButton:focus { border: 2px solid %5; }")
            .arg(fill.name(), ink.name(), fill.lighter(110).name(), fill.darker(120).name(),
                 theme.colors.onSurface.name()));
    return button;
}
