/*
 * Gives a QTabBar a fixed tab height and paints every tab itself: text, a hairline rule under the
 * whole bar, an underline under the current tab and a focus ring.
 */
#include "components/underline_tab_bar.h"

#include "theme/dark_theme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 46;
constexpr int kUnderline = 3;
} // namespace

UnderlineTabBar::UnderlineTabBar(QWidget* parent)
    : QTabBar(parent) {
    setExpanding(true);
    setDrawBase(false);
    setDocumentMode(true);
    setFont(darkTheme().text.titleSmall);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// The style's width is kept so labels still fit and share the width; only the height is fixed.
QSize UnderlineTabBar::tabSizeHint(int index) const {
    const QSize base = QTabBar::tabSizeHint(index);
    return {base.width(), kHeight};
}

void UnderlineTabBar::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor rule = theme.colors.outlineVariant;
    rule.setAlpha(90);
    // The 1-pixel rule spans the full width along the bottom row of the bar.
    p.fillRect(QRect(0, height() - 1, width(), 1), rule);
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const bool current = i == currentIndex();
        p.setPen(current ? theme.colors.primary : theme.colors.onSurfaceVariant);
        p.setFont(font());
        p.drawText(tab, Qt::AlignCenter, tabText(i));
        if (current) {
            // The underline fills the tab's last kUnderline rows; for a tab ending at y 45 these
            // are rows 43 to 45.
            p.fillRect(QRect(tab.left(), tab.bottom() - kUnderline + 1, tab.width(), kUnderline),
                       theme.colors.primary);
            if (hasFocus()) {
                p.setPen(QPen(theme.colors.primary, 1.5));
                p.setBrush(Qt::NoBrush);
                // The ring's bottom is pulled in by kUnderline + 2 = 5 pixels so it ends above the
                // underline instead of crossing it.
                p.drawRoundedRect(QRectF(tab).adjusted(2, 2, -2, -kUnderline - 2), 6, 6);
            }
        }
    }
}
