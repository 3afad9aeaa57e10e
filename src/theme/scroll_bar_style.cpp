#include "theme/scroll_bar_style.h"

#include "theme/dark_theme.h"

#include <QScrollBar>

QString thinScrollBarStyle(int top, int right, int left, int thumbWidth) {
    const QColor thumb = darkTheme().colors.outlineVariant;
    // A style sheet's width is the bar's whole extent, margins included: the thumb keeps its
    // width only when the margins are added to it.
    return QStringLiteral(
               "QScrollBar:vertical { width: %1px; margin: %2px %3px 0 %4px; background: "
               "transparent; border: none; }"
               "QScrollBar::handle:vertical { background: rgba(%5, %6, %7, 60); "
               "border-radius: %8px; min-height: 24px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: "
               "0; } QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { "
               "background: none; }")
        .arg(thumbWidth + right + left)
        .arg(top)
        .arg(right)
        .arg(left)
        .arg(thumb.red())
        .arg(thumb.green())
        .arg(thumb.blue())
        .arg(thumbWidth / 2.0);
}

void applyThinScrollBarStyle(QScrollBar* bar, int top, int right, int left) {
    bar->setStyleSheet(thinScrollBarStyle(top, right, left));
}
