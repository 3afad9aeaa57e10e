/*
 * Paints browser rows from the model's BrowserRowLook and turns clicks and keys into rowPressed.
 * paint draws a hover or focus wash, the icon, the title with an optional subtitle, a tick box or
 * chevron, and a divider between rows. editorEvent consumes left-button releases and Return, Enter
 * or Space, and emits only for enabled rows. A model that is not a BrowserItemsModel gets no
 * painting and no rowPressed.
 */
#include "features/settings/sources_setup/sharepoint/browser_row_delegate.h"

#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_icons.h"
#include "theme/dark_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kIconSize = 24;
constexpr int kSide = 16;
const QColor kAmber700(0xFF, 0xA0, 0x00);
// What cannot be used, on the light card.
const QColor kDisabled(0, 0, 0, 97);

QIcon iconOf(BrowserRowLook::Icon icon, const QColor& color) {
    switch (icon) {
    case BrowserRowLook::Icon::globe:
        return sharepoint_icons::globe(kIconSize, color);
    case BrowserRowLook::Icon::storage:
        return sharepoint_icons::storage(kIconSize, color);
    case BrowserRowLook::Icon::folder:
        // Folders keep their amber colour even when disabled; the other icons take the colour
        // passed in.
        return sharepoint_icons::folder(kIconSize, kAmber700);
    case BrowserRowLook::Icon::file:
        break;
    }
    return sharepoint_icons::file(kIconSize, color);
}

void paintTick(QPainter* p, const QRect& box, bool checked, bool enabled) {
    const AppTheme& theme = darkTheme();
    // A disabled box is drawn in the faint colour whether ticked or not; an unticked enabled box
    // has an onSurface outline and no fill.
    const QColor ink = enabled ? theme.colors.primary : kDisabled;
    p->setPen(QPen(checked ? ink : (enabled ? theme.colors.onSurface : kDisabled), 2));
    p->setBrush(checked ? ink : Qt::transparent);
    p->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 2, 2);
    if (!checked)
        return;
    p->setPen(QPen(theme.colors.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick's three points are offsets from the box centre: a short stroke down, then a longer
    // one up.
    const QPointF c = QRectF(box).center();
    p->drawPolyline(
        QList<QPointF>{c + QPointF(-4.5, 0), c + QPointF(-1.5, 3.5), c + QPointF(4.5, -3.5)});
}

} // namespace

void BrowserRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const BrowserItemsModel*>(index.model());
    if (!model)
        return;
    const BrowserRowLook look = model->look(index.row());
    const AppTheme& theme = darkTheme();
    const QRect row = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Disabled rows get no wash; focus is drawn stronger (alpha 22) than hover (alpha 12).
    if (look.enabled && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))) {
        QColor hover = theme.colors.onSurface;
        hover.setAlpha(option.state & QStyle::State_HasFocus ? 22 : 12);
        p->fillRect(row, hover);
    }
    // A checkable row keeps full ink when it is disabled at the selection limit, so only its tick
    // box shows it cannot be picked.
    const QColor ink = look.enabled || look.checkable ? theme.colors.onSurface : kDisabled;
    iconOf(look.icon, ink)
        .paint(p, QRect(row.left() + kSide, row.center().y() - kIconSize / 2 + 1, kIconSize,
                        kIconSize));

    // Text starts after the 16-pixel side margin, the 24-pixel icon and a 16-pixel gap, and ends
    // 32 pixels before the right margin to leave room for the trailing mark.
    const int textLeft = row.left() + kSide + kIconSize + 16;
    const int textRight = row.right() - kSide - 32;
    const QFont titleFont = theme.text.bodyLarge;
    const QFontMetrics titleMetrics(titleFont);
    QFont subtitleFont = theme.text.bodySmall;
    subtitleFont.setPixelSize(12);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Example: a 20-pixel title and a 15-pixel subtitle make a 37-pixel block whose top sits 18
    // pixels above the row centre; a row with no subtitle centres the title alone.
    const int block =
        titleMetrics.height() + (look.subtitle.isEmpty() ? 0 : subtitleMetrics.height() + 2);
    int y = row.center().y() - block / 2;
    p->setFont(titleFont);
    p->setPen(ink);
    p->drawText(QRect(textLeft, y, textRight - textLeft, titleMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                titleMetrics.elidedText(look.title, Qt::ElideRight, textRight - textLeft));
    if (!look.subtitle.isEmpty()) {
        y += titleMetrics.height() + 2;
        QColor faint = theme.colors.onSurface;
        faint.setAlpha(160);
        p->setFont(subtitleFont);
        p->setPen(faint);
        p->drawText(
            QRect(textLeft, y, textRight - textLeft, subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(look.subtitle, Qt::ElideRight, textRight - textLeft));
    }
    // A 20-pixel square at the right edge; the tick box is inset one pixel on each side of it.
    const QRect trailing(row.right() - kSide - 22, row.center().y() - 10, 20, 20);
    if (look.checkable)
        paintTick(p, trailing.adjusted(1, 1, -1, -1), look.checked, look.enabled);
    else if (look.chevron)
        sharepoint_icons::chevronRight(20, ink).paint(p, trailing);

    QColor line = theme.colors.outlineVariant;
    line.setAlpha(110);
    // The last row gets no divider.
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(QPen(line, 1));
        p->drawLine(QPointF(row.left(), row.bottom() + 0.5),
                    QPointF(row.right(), row.bottom() + 0.5));
    }
    p->restore();
}

// Every row has the fixed kRowHeight and takes the view's width.
QSize BrowserRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

bool BrowserRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    const bool click = event->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool key = event->type() == QEvent::KeyPress &&
                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
    if (!click && !key)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* items = qobject_cast<const BrowserItemsModel*>(model);
    if (items && items->look(index.row()).enabled)
        emit rowPressed(index.row());
    // Handled presses return true even on disabled rows, so the base delegate never sees them.
    return true;
}
