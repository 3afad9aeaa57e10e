/*
 * Paints a rounded chip by hand on a QAbstractButton. A selectable chip is checkable and draws a
 * tick before its label while checked; a removable chip draws a close icon at its right end.
 * sizeHint widens the chip for either mark, and only the close icon's area presses a removable
 * chip.
 */
#include "components/filter_chip.h"

#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QPainter>

namespace {

constexpr int kHeight = 32;
constexpr int kPaddingX = 12;
constexpr int kMarkSize = 16; // the tick and the close icon

} // namespace

FilterChip::FilterChip(const QString& label, Kind kind, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind) {
    setText(label);
    setCheckable(kind == Kind::selectable);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(darkTheme().text.bodyMedium);
    setAccessibleName(kind == Kind::removable ? tr("Remove %1").arg(label) : label);
}

void FilterChip::checkStateSet() {
    // The tick takes room while the chip is selected, however the state was set.
    updateGeometry();
    QAbstractButton::checkStateSet();
}

QSize FilterChip::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 2;
    const bool mark = m_kind == Kind::removable || isChecked();
    // For a label 40 wide: 24 + 42 = 66 without a mark, and 88 with one (16 plus a 6 gap).
    return {kPaddingX * 2 + textWidth + (mark ? kMarkSize + 6 : 0), kHeight};
}

QRect FilterChip::closeRect() const {
    // On a chip 100 wide and 32 high, the icon spans x 76 to 91 and y 8 to 23, its end 4px inside
    // the right padding.
    return {width() - kPaddingX - kMarkSize + 4, (height() - kMarkSize) / 2, kMarkSize, kMarkSize};
}

bool FilterChip::hitButton(const QPoint& pos) const {
    if (m_kind == Kind::removable)
        return closeRect().adjusted(-4, -4, 4, 4).contains(pos);
    return rect().contains(pos);
}

void FilterChip::paintEvent(QPaintEvent*) {
    const AppTheme& theme = darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    QColor fill = theme.colors.primary;
    // An unselected chip has a transparent fill, so only its border shows, onSurface while it has
    // focus.
    fill.setAlpha(selected ? 48 : 0);
    p.setPen(QPen(selected ? theme.colors.primary
                           : (hasFocus() ? theme.colors.onSurface : theme.colors.outlineVariant),
                  1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    int x = kPaddingX;
    if (selected) {
        app_icons::drawnIcon(kMarkSize, theme.colors.primary, 2.5, [](QPainter& mark) {
            mark.drawPolyline(QPolygonF{{5, 12.5}, {10, 17}, {19, 7}});
        }).paint(&p, QRect(x - 2, (height() - kMarkSize) / 2, kMarkSize, kMarkSize));
        x += kMarkSize + 4;
    }
    p.setFont(font());
    p.setPen(theme.colors.onSurface);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_kind == Kind::removable)
        app_icons::icon(AppIcon::close, kMarkSize, theme.colors.onSurfaceVariant)
            .paint(&p, closeRect());
}
