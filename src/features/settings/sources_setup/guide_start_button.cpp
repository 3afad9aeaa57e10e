/*
 * Builds the flat, left-aligned "Start Interactive Guide" button, with a 20-pixel play icon and
 * its text in the theme's primary colour; setUpTextButton wires the press to onPressed.
 */
#include "features/settings/sources_setup/guide_start_button.h"

#include "components/text_button.h"
#include "features/settings/sources_setup/source_icons.h"
#include "theme/dark_theme.h"

QPushButton* makeGuideStartButton(std::function<void()> onPressed, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* button = new QPushButton(parent);
    setUpTextButton(*button, QStringLiteral("Start Interactive Guide"), std::move(onPressed));
    button->setFlat(true);
    button->setIcon(source_icons::playCircleOutline(20, theme.colors.primary));
    button->setIconSize(QSize(20, 20));
    button->setFont(theme.text.labelLarge);
    // The style sheet gives the text the same primary colour as the icon and removes the frame.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 8px; "
                                         "text-align: left; }")
                              .arg(theme.colors.primary.name()));
    return button;
}
