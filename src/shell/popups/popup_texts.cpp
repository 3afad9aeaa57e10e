/*
 * Makes the two word-wrapped label styles of the sign-in popups from the dark theme through
 * textLabel. One is a body line in the on-surface colour. The other is an italic hint in the
 * on-surface-variant colour, or on-surface when that colour is unset.
 */
#include "shell/popups/popup_texts.h"

#include "components/text_label.h"
#include "theme/dark_theme.h"

#include <QLabel>

namespace popup_texts {

QLabel* line(const QString& text, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    QLabel* label = textLabel(text, theme.text.bodyMedium, theme.colors.onSurface, parent);
    // Word wrap lets long texts break within the popup's width instead of widening it.
    label->setWordWrap(true);
    return label;
}

QLabel* hint(const QString& text, QWidget* parent) {
    const ColorScheme& colors = darkTheme().colors;
    QFont font = darkTheme().text.bodyMedium;
    font.setItalic(true);
    QLabel* label = textLabel(
        text, font, colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface,
        parent);
    // Same wrapping as line, so a hint and a line of equal length break alike.
    label->setWordWrap(true);
    return label;
}

} // namespace popup_texts
