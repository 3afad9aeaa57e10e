#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The colour roles that screens name.
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor tertiary;
    QColor surfaceDim;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor inverseSurface;
    QColor onInverseSurface;
    // Not among the named roles: boxes that sit on a surface card, a step darker than it.
    QColor surfaceContainerHighest;
};

// The Lato type scale, sizes in logical pixels.
struct TextTheme {
    QFont displayLarge;
    QFont displayMedium;
    QFont displaySmall;
    QFont headlineLarge;
    QFont headlineMedium;
    QFont headlineSmall;
    QFont titleLarge;
    QFont titleMedium;
    QFont titleSmall;
    QFont bodyLarge;
    QFont bodyMedium;
    QFont bodySmall;
    QFont labelLarge;
    QFont labelMedium;
    QFont labelSmall;
};

struct AppTheme {
    ColorScheme colors;
    TextTheme text;
    // The colour of controls that cannot be used (white at 38 % on the dark theme).
    QColor disabledColor;

    // The widget palette drawn from the colour roles (dark window, light text).
    QPalette palette() const;
    // The palette of what stands on a light surface and of the popups opened from there (menus,
    // drop-down lists, tooltips): dark text on the surface colour.
    QPalette lightPalette() const;
};

// The program's one theme, built on first use (after the application object exists).
const AppTheme& darkTheme();

// Makes the theme the application's palette and default font; menus, and the drop-down lists
// drawn as menus, take the light palette.
void applyDarkTheme();
