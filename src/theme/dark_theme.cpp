/*
 * Builds the program's one theme the first time darkTheme() is called: the embedded Lato faces are
 * registered, then the colour roles and a Lato type scale are filled in, and the result is kept in
 * a function-local static. palette() maps the colour roles onto a dark widget palette, and
 * lightPalette() starts from that palette and swaps in the surface colours. applyDarkTheme()
 * installs the dark palette for the whole application, the light one for menus, and bodyMedium as
 * the default font.
 */
#include "theme/dark_theme.h"

#include "theme/fonts.h"

#include <QApplication>

namespace {

// A pixel size rather than a point size, so that 14 means 14 logical pixels whatever the screen's
// DPI.
QFont lato(int pixelSize, QFont::Weight weight) {
    QFont font(fonts::latoFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

AppTheme buildTheme() {
    // The family must be registered before any font below is matched by its name; later calls do
    // nothing.
    fonts::registerLato();
    AppTheme theme;
    ColorScheme& c = theme.colors;
    c.primary = QColor(0x6A00FF);
    c.onPrimary = QColor(0xFAFAFA);
    c.secondary = QColor(0x121212);
    c.onSecondary = QColor(0xFAFAFA);
    c.error = QColor(0xFF675E);
    c.onError = QColor(0xFAFAFA);
    c.surface = QColor(0xFAFAFA);
    c.onSurface = QColor(0x121212);
    c.tertiary = QColor(0xADB2B3);
    c.surfaceDim = QColor(0x1A1B1C);
    c.onSurfaceVariant = QColor(0x1A1B1C);
    c.outline = QColor(0xE5E6E8);
    c.outlineVariant = QColor(0x838A8D);
    c.shadow = QColor(0xDA4CFF);
    c.inverseSurface = QColor(0x121212);
    c.onInverseSurface = QColor(0xFAFAFA);
    c.surfaceContainerHighest = QColor(0xECEDEF);
    // An alpha of 0x62 is 98 of 255, about 38 %.
    theme.disabledColor = QColor(255, 255, 255, 0x62);

    // Weights follow the usual Material type scale: titles and labels medium, the rest regular.
    TextTheme& t = theme.text;
    t.displayLarge = lato(57, QFont::Normal);
    t.displayMedium = lato(45, QFont::Normal);
    t.displaySmall = lato(36, QFont::Normal);
    t.headlineLarge = lato(32, QFont::Normal);
    t.headlineMedium = lato(28, QFont::Normal);
    t.headlineSmall = lato(24, QFont::Normal);
    t.titleLarge = lato(22, QFont::Normal);
    t.titleMedium = lato(16, QFont::Medium);
    t.titleSmall = lato(14, QFont::Medium);
    t.bodyLarge = lato(16, QFont::Normal);
    t.bodyMedium = lato(14, QFont::Normal);
    t.bodySmall = lato(12, QFont::Normal);
    t.labelLarge = lato(14, QFont::Medium);
    t.labelMedium = lato(12, QFont::Medium);
    t.labelSmall = lato(11, QFont::Medium);
    return theme;
}

} // namespace

// The two-argument setColor sets a role in every colour group, so the last three lines override
// only the disabled group: disabled text turns outlineVariant grey while other disabled roles keep
// their active colours.
QPalette AppTheme::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, colors.inverseSurface);
    p.setColor(QPalette::WindowText, colors.onInverseSurface);
    p.setColor(QPalette::Base, colors.surfaceDim);
    p.setColor(QPalette::AlternateBase, colors.secondary);
    p.setColor(QPalette::Text, colors.onInverseSurface);
    p.setColor(QPalette::PlaceholderText, colors.tertiary);
    p.setColor(QPalette::Button, colors.primary);
    p.setColor(QPalette::ButtonText, colors.onPrimary);
    p.setColor(QPalette::Highlight, colors.primary);
    p.setColor(QPalette::HighlightedText, colors.onPrimary);
    p.setColor(QPalette::ToolTipBase, colors.surface);
    p.setColor(QPalette::ToolTipText, colors.onSurface);
    p.setColor(QPalette::Link, colors.shadow);
    p.setColor(QPalette::BrightText, colors.error);
    p.setColor(QPalette::Shadow, colors.shadow);
    p.setColor(QPalette::Disabled, QPalette::Text, colors.outlineVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colors.outlineVariant);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, colors.outlineVariant);
    return p;
}

// Starts from the dark palette, so the roles not reset here (highlight, tooltip, link, shadow and
// the disabled text) stay as they are there.
QPalette AppTheme::lightPalette() const {
    QPalette p = palette();
    p.setColor(QPalette::Window, colors.surface);
    p.setColor(QPalette::WindowText, colors.onSurface);
    p.setColor(QPalette::Base, colors.surface);
    p.setColor(QPalette::AlternateBase, colors.surfaceContainerHighest);
    p.setColor(QPalette::Text, colors.onSurface);
    p.setColor(QPalette::PlaceholderText, colors.outlineVariant);
    p.setColor(QPalette::Button, colors.surface);
    p.setColor(QPalette::ButtonText, colors.onSurface);
    return p;
}

const AppTheme& darkTheme() {
    // Initialised on the first call only, which C++ makes thread-safe; built after the application
    // object exists because fonts are registered in it.
    static const AppTheme theme = buildTheme();
    return theme;
}

void applyDarkTheme() {
    const AppTheme& theme = darkTheme();
    // The palette keyed by "QMenu" applies to that class and its subclasses on top of the
    // application-wide one set just before.
    QApplication::setPalette(theme.palette());
    // Every menu opens from a light surface (a card, a dialog); a combo box's list takes the
    // menu's palette when the style draws it as a menu.
    QApplication::setPalette(theme.lightPalette(), "QMenu");
    QApplication::setFont(theme.text.bodyMedium);
}
