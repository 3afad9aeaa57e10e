/*
 * Shows a list of user-checkable model rows through a private delegate that both paints and
 * toggles them. The constructor turns off selection, editing and horizontal scrolling and hands
 * every row to TickRowDelegate. The delegate draws a tick box and the elided name, and flips the
 * model's check state on a left-button release, Space or Select. boxIn places the box the same way
 * for painting and for boxRect, so callers get the rectangle actually drawn. heightFor measures
 * only the first row, which holds because uniform item sizes give every row one height.
 */
#include "components/tick_list_view.h"

#include "components/tick_mark.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kBox = tick_mark::kSize;
constexpr int kInset = 12;   // before the box
constexpr int kTextGap = 14; // between the box and the name

// The box sits kInset from the row's left edge, centred vertically; for a row from y 0 to 43,
// center().y() is 21, so the box runs from 12 to 31, leaving 12 pixels above and 12 below.
QRect boxIn(const QRect& row) {
    return {row.left() + kInset, row.center().y() - kBox / 2 + 1, kBox, kBox};
}

// Rows failing this are painted faint, get no hover or focus highlight, and are never toggled.
bool tickable(const QModelIndex& index) {
    const Qt::ItemFlags flags = index.flags();
    return (flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsUserCheckable);
}

// Paints a tick row and toggles it on a left click anywhere on it and on Space: the whole of a
// click lands here, so no other handler toggles it back.
class TickRowDelegate : public QStyledItemDelegate {
public:
    TickRowDelegate(int rowHeight, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_rowHeight(rowHeight) {}

    // Every row reports the fixed height whatever its text, which matches the view's uniform item
    // sizes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), m_rowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme& theme = darkTheme();
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const bool usable = tickable(index);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        // Focus gives a stronger wash than hover; the rounded rectangle is inset 2 pixels from the
        // row.
        if (usable && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))) {
            QColor back = theme.colors.onSurface;
            back.setAlpha(option.state & QStyle::State_HasFocus ? 20 : 10);
            p->setPen(Qt::NoPen);
            p->setBrush(back);
            p->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 8, 8);
        }
        tick_mark::paint(p, QRectF(boxIn(row)), ticked, usable);
        QColor ink = theme.colors.onSurface;
        if (!usable)
            ink.setAlpha(97);
        p->setFont(option.font);
        p->setPen(ink);
        // The name starts 12 + 20 + 14 = 46 pixels in and ends kInset before the right edge.
        const QRect text = row.adjusted(kInset + kBox + kTextGap, 0, -kInset, 0);
        p->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        // Restoring hands the painter back to the view in the state it arrived in.
        p->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override {
        bool toggle = false;
        switch (event->type()) {
        // Toggling on release rather than press means one click changes the tick once.
        case QEvent::MouseButtonRelease:
            toggle = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonDblClick:
            // The second press of a double click is no second toggle.
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
            break;
        }
        default:
            break;
        }
        // Events that are no toggle return false and go on to the view; a toggle on an unusable
        // row returns true, so it is consumed with no change.
        if (!toggle || !tickable(index))
            return toggle;
        // Anything other than Checked, a partial state included, is treated as unticked and
        // becomes Checked.
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The model decides whether to accept the new state; the row repaints from whatever it
        // then holds.
        model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }

private:
    int m_rowHeight;
};

} // namespace

TickListView::TickListView(QWidget* parent, int rowHeight)
    : QListView(parent) {
    // The delegate is parented to the view, which deletes it.
    setItemDelegate(new TickRowDelegate(rowHeight, this));
    setUniformItemSizes(true);
    // Tracking without a pressed button is what keeps State_MouseOver current for the hover wash.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // No editor ever opens.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With no fill, whatever lies behind the viewport shows between the rows.
    viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(verticalScrollBar());
    row_actions::install(this);
}

// Without a model there is no row to place, so an empty rectangle is returned.
QRect TickListView::boxRect(int row) const {
    return model() ? boxIn(visualRect(model()->index(row, modelColumn(), rootIndex()))) : QRect();
}

// For example, 3 rows of 44 with no spacing and no frame need 132; with most at 100 the list gets
// 100 and scrolls.
int TickListView::heightFor(int most) const {
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int row = rows > 0 ? sizeHintForRow(0) + 2 * spacing() : 0;
    return std::min(most, rows * row + 2 * frameWidth());
}
