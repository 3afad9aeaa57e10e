#include "theme/scroll_bar_style.h"

#include "theme/dark_theme.h"

QString thinScrollBarStyle(int top, int right, int width) {
    const QColor thumb = darkTheme().colors.outlineVariant;
    return QStringLiteral("QScrollBar:vertical { width: %6px; margin: %1px %2px 0 0; background: "
                          "transparent; border: none; }"
                          "QScrollBar::handle:vertical { background: rgba(%3, %4, %5, 60); "
                          "border-radius: %7px; min-height: 24px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: "
                          "0; } QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { "
                          "background: none; }")
        .arg(top)
        .arg(right)
        .arg(thumb.red())
        .arg(thumb.green())
        .arg(thumb.blue())
        .arg(width)
        .arg(width / 2.0);
}
