/*
 * Builds a push button through setUpTextButton, then sets its icon, font and a style sheet whose
 * colours come from the theme. With primaryColours it has a primary background and onPrimary text;
 * otherwise it has a surface background and primary text.
 */
#include "components/raised_button.h"

#include "components/text_button.h"
#include "theme/dark_theme.h"

#include <QPushButton>

QPushButton* raisedButton(const QString& label, const QIcon& icon, bool primaryColours,
                          std::function<void()> onPressed, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* button = new QPushButton(parent);
    setUpTextButton(*button, label, std::move(onPressed));
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setFont(theme.text.labelLarge);
    QColor pressed = theme.colors.primary;
    pressed.setAlpha(50);
    const QString background =
        primaryColours ? theme.colors.primary.name() : theme.colors.surface.name();
    const QString text =
        primaryColours ? theme.colors.onPrimary.name() : theme.colors.primary.name();
    // HexArgb keeps the alpha of 50 in the pressed colour; the default name() would drop it.
    const QString down =
        primaryColours ? theme.colors.primary.darker(115).name() : pressed.name(QColor::HexArgb);
    // The multi-argument arg() fills %1 to %4 in order: text, background, pressed and a 1px border
    // of black at alpha 60. The disabled rule replaces all three colours.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %4; "
                       "border-radius: 17px; min-height: 18px; padding: 8px 18px 8px 14px; }"
                       "QPushButton:pressed { background: %3; }"
                       // It stands on the light card: a disabled one is a faint grey.
                       "QPushButton:disabled { color: rgba(0,0,0,97); "
                       "background: rgba(0,0,0,31); border-color: transparent; }")
            .arg(text, background, down, QColor(0, 0, 0, 60).name(QColor::HexArgb)));
    return button;
}
