/*
 * Paints each cell of the cache table and turns clicks in the removal column into removePressed
 * with the row. Other columns get one line of elided text. The removal column gets a trash icon,
 * greyed when the row has no file id. While the model marks the row as removing, it gets a 270
 * degree arc rotated by the phase the screen sets instead. Every cell with keyboard focus first
 * gets a rounded ring in the primary colour.
 */
#include "features/settings/cache_status/cache_action_delegate.h"

#include "features/settings/cache_status/cached_files_model.h"
#include "features/users/user_icons.h"
#include "theme/dark_theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kIconSize = 20;
constexpr int kRowHeight = 44;
const QColor kInk(0, 0, 0, 222);

} // namespace

// QRect::center rounds toward the top left, so the +1 centres the square: a cell at 0,0 sized 70
// by 44 has centre 34,21, which gives the square 25,12 to 44,31.
QRect CacheActionDelegate::iconRect(const QRect& cell) {
    return {cell.center().x() - kIconSize / 2 + 1, cell.center().y() - kIconSize / 2 + 1, kIconSize,
            kIconSize};
}

void CacheActionDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const AppTheme& theme = darkTheme();
    // The keyboard's place in the table, where Delete and the row menu act.
    if (option.state & QStyle::State_HasFocus) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(theme.colors.primary, 2));
        p->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 4, 4);
        p->restore();
    }
    if (index.column() != CachedFilesModel::actionColumn) {
        p->save();
        p->setFont(theme.text.bodyMedium);
        p->setPen(kInk);
        const QRect text = option.rect.adjusted(12, 0, -8, 0);
        p->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(theme.text.bodyMedium)
                .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        p->restore();
        return;
    }
    const QRect icon = iconRect(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (index.data(CachedFilesModel::RemovingRole).toBool()) {
        p->setPen(QPen(theme.colors.primary, 2, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree and a negative start moves clockwise: phase 0.25
        // gives -1440, a quarter turn.
        const int start = int(-m_phase * 360 * 16);
        p->drawArc(QRectF(icon).adjusted(1, 1, -1, -1), start, 270 * 16);
    } else {
        const bool removable = index.data(CachedFilesModel::RemovableRole).toBool();
        user_icons::trash(kIconSize, removable ? theme.colors.primary : QColor(0, 0, 0, 80))
            .paint(p, icon);
    }
    p->restore();
}

QSize CacheActionDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

bool CacheActionDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (index.column() != CachedFilesModel::actionColumn ||
        event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The hit area reaches 8 past the icon on each side, 36 by 36 in all.
    const QRect icon = iconRect(option.rect).adjusted(-8, -8, 8, 8);
    if (icon.contains(mouse->position().toPoint()) &&
        !index.data(CachedFilesModel::RemovingRole).toBool() &&
        index.data(CachedFilesModel::RemovableRole).toBool())
        emit removePressed(index.row());
    // Any left release in the removal column is consumed here, whether it lands on the icon or
    // not.
    return true;
}
