/*
 * Paints the connected-account lists of the settings pages without a widget per row. The model
 * holds AccountRow values, the delegate lays each row out from its rectangle and style, and the
 * view ties the two together. Every region (name, badge, date, remove box) is computed on the fly
 * from the row rectangle by the same helpers, so painting, click hit-testing, tooltips and the
 * row-action buttons all agree. A remove press comes out as removePressed(row), from the delegate
 * or from the view's own press(), and the view re-emits it; a row without an id never emits.
 */
#include "features/settings/sources_setup/account_list.h"

#include "components/round_button_widget.h"
#include "core/plain_tool_tip.h"
#include "datasources/tenant_list_item.h"
#include "features/settings/sources_setup/status_badge_widget.h"
#include "features/settings/sources_setup/status_sentence.h"
#include "features/users/user_icons.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

// The account pages' row: margins of 8 and 16 between the name and the button's box.
constexpr int kMargin = 8;
// Width of the account page's remove button; with kMargin to its right, the name stops 16 before
// it.
constexpr int kButtonBox = 120;
// The source page's row: 4 above and below, 8 between the parts, a 20-wide icon with 8 around.
constexpr int kGap = 8;
constexpr int kIconSize = 20;
// The 20-wide trash icon plus 8 on each side gives a 36-square hit box; paint shrinks it back by 8
// to draw the icon.
constexpr int kIconBox = kIconSize + 16;

// One line of bodyLarge plus 14 padding and 2 border above and below; a font 20 high gives 52, and
// the account page row is then 52 + 2 * 8 = 68.
int buttonHeight() {
    return QFontMetrics(darkTheme().text.bodyLarge).height() + 2 * (14 + 2);
}

// The source page's parts: the name, the badge's and the date's room, left to right.
struct SourceRowParts {
    QRect name, badge, date;
};

// Splits what is left after the icon box and three gaps in 4:2:3 shares, the date taking the
// remainder so integer division loses no pixels. For a 400-wide row: room = 400 - 36 - 24 = 340,
// name = 151, badge = 75, date = 114. A row too narrow gives zero-width parts, never negative
// ones.
SourceRowParts sourceRowParts(const QRect& row) {
    const int room = std::max(0, row.width() - kIconBox - 3 * kGap);
    const int name = room * 4 / 9;
    const int badge = room * 2 / 9;
    const int date = room - name - badge;
    SourceRowParts parts;
    parts.name = QRect(row.left(), row.top(), name, row.height());
    // QRect::right() is inclusive, so each part starts one past the previous part's right edge,
    // plus the gap.
    parts.badge = QRect(parts.name.right() + 1 + kGap, row.top(), badge, row.height());
    parts.date = QRect(parts.badge.right() + 1 + kGap, row.top(), date, row.height());
    return parts;
}

// Painting and helpEvent both use this, so a tooltip appears exactly where the name may have been
// elided.
QRect nameRect(const QRect& row, AccountRowStyle style) {
    if (style == AccountRowStyle::sourcePage)
        return sourceRowParts(row).name;
    const QRect button = AccountRowDelegate::removeRect(row, style);
    return QRect(row.left() + kMargin, row.top(), button.left() - 16 - row.left() - kMargin,
                 row.height());
}

// onSurface at alpha 180 of 255, used for the date text.
QColor faint() {
    QColor color = darkTheme().colors.onSurface;
    color.setAlpha(180);
    return color;
}

} // namespace

AccountListModel::AccountListModel(AccountRowStyle style, QObject* parent)
    : QAbstractListModel(parent)
    , m_style(style) {}

// Replaces every row under a model reset, so any index the view held before becomes invalid.
void AccountListModel::setRows(QList<AccountRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int AccountListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AccountListModel::data(const QModelIndex& index, int role) const {
    // Guards against stale indexes, such as one a view still holds after a reset.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AccountRow& account = m_rows[index.row()];
    if (role == Qt::DisplayRole)
        return account.name;
    // On the source page a screen reader hears what the row shows, joined by commas: the name, the
    // badge label and, when known, the formatted date. The account page reads the name only.
    if (role == Qt::AccessibleTextRole) {
        if (m_style == AccountRowStyle::accountPage)
            return account.name;
        QString text = account.name + QStringLiteral(", ") + badgeLabel(account.status);
        if (account.lastAuth)
            text += QStringLiteral(", ") + formatSourceDate(*account.lastAuth);
        return text;
    }
    return {};
}

int AccountRowDelegate::rowHeight(AccountRowStyle style) {
    // Account page rows fit the button with kMargin above and below it; source rows are a fixed
    // 44.
    return style == AccountRowStyle::accountPage ? buttonHeight() + 2 * kMargin : 44;
}

QRect AccountRowDelegate::removeRect(const QRect& row, AccountRowStyle style) {
    // Both boxes are right-aligned and vertically centred. For a row spanning x 0 to 399 on the
    // account page, the box spans x 272 to 391, ending kMargin before the row's edge.
    if (style == AccountRowStyle::accountPage) {
        const int height = buttonHeight();
        return {row.right() - kMargin - kButtonBox + 1, row.center().y() - height / 2 + 1,
                kButtonBox, height};
    }
    return {row.right() - kIconBox + 1, row.center().y() - kIconBox / 2 + 1, kIconBox, kIconBox};
}

void AccountRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // Only AccountListModel rows can be painted; any other model paints nothing.
    const auto* model = qobject_cast<const AccountListModel*>(index.model());
    if (!model)
        return;
    const AccountRow& account = model->row(index.row());
    const AccountRowStyle style = model->style();
    const AppTheme& theme = darkTheme();
    const QRect row = option.rect;
    // save and restore bracket every pen, brush and font change, so the next row starts from the
    // view's painter state.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The view disables selection, so a faint onSurface wash at alpha 18, inset 1 pixel with
    // 8-radius corners, is the only marker of the current row.
    if (option.state & QStyle::State_HasFocus) {
        QColor focus = theme.colors.onSurface;
        focus.setAlpha(18);
        p->setPen(Qt::NoPen);
        p->setBrush(focus);
        p->drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 8, 8);
    }
    const QFont nameFont = theme.text.bodyLarge;
    const QRect name = nameRect(row, style);
    p->setFont(nameFont);
    p->setPen(theme.colors.onSurface);
    p->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(account.name, Qt::ElideRight, name.width()));

    const QRect remove = removeRect(row, style);
    if (style == AccountRowStyle::accountPage) {
        // Reuses RoundButtonWidget's look, painted directly into the row, passing 1.0 when the row
        // has an id and 0.0 when it does not.
        RoundButtonWidget::paintLook(p, remove, TenantListItem::kRemoveLabel, nameFont,
                                     account.id ? 1.0 : 0.0);
    } else {
        const SourceRowParts parts = sourceRowParts(row);
        // The badge keeps its natural size, is cut to its share's width and is centred vertically
        // in the row.
        const QSize badge = StatusBadgeWidget::badgeSize(account.status, option.font);
        StatusBadgeWidget::paintBadge(
            p,
            QRect(parts.badge.left(), parts.badge.center().y() - badge.height() / 2 + 1,
                  std::min(badge.width(), parts.badge.width()), badge.height()),
            account.status, option.font);
        // Without lastAuth the date share stays blank.
        if (account.lastAuth) {
            const QFont dateFont = theme.text.bodySmall;
            p->setFont(dateFont);
            p->setPen(faint());
            p->drawText(parts.date, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(dateFont).elidedText(formatSourceDate(*account.lastAuth),
                                                          Qt::ElideRight, parts.date.width()));
        }
        // The icon takes the primary colour only when the row can be removed.
        const QColor ink = account.id ? theme.colors.primary : theme.colors.outlineVariant;
        user_icons::trash(kIconSize, ink).paint(p, remove.adjusted(8, 8, -8, -8));
    }
    p->restore();
}

QSize AccountRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const AccountListModel*>(index.model());
    // The width follows the viewport, so rows never scroll sideways; a model of another type gets
    // the account page height.
    return {option.rect.width(), rowHeight(model ? model->style() : AccountRowStyle::accountPage)};
}

bool AccountRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Acting on release rather than press matches a button click; every other event keeps the base
    // handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* accounts = qobject_cast<const AccountListModel*>(model);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!accounts || mouse->button() != Qt::LeftButton)
        return false;
    // A click outside the remove box returns false, so the view handles it as an ordinary click.
    if (!removeRect(option.rect, accounts->style()).contains(mouse->position().toPoint()))
        return false;
    // A release on the box of a row without an id is consumed but emits nothing.
    if (accounts->row(index.row()).id)
        emit removePressed(index.row());
    return true;
}

bool AccountRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* accounts = qobject_cast<const AccountListModel*>(index.model());
    if (event->type() != QEvent::ToolTip || !accounts)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const AccountRow& account = accounts->row(index.row());
    const AccountRowStyle style = accounts->style();
    QString tip;
    // The source page's icon carries no text, so its label becomes its tooltip; a name gets a
    // tooltip only when it is wider than its box, that is, when it was elided.
    if (style == AccountRowStyle::sourcePage &&
        removeRect(option.rect, style).contains(event->pos())) {
        tip = TenantListItem::kRemoveLabel;
    } else if (const QRect name = nameRect(option.rect, style);
               name.contains(event->pos()) &&
               QFontMetrics(darkTheme().text.bodyLarge).horizontalAdvance(account.name) >
                   name.width()) {
        tip = plainToolTip(account.name);
    }
    // Hiding explicitly clears a tip left over from elsewhere, for example after moving from an
    // elided name to empty space.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

AccountListView::AccountListView(AccountRowStyle style, QWidget* parent)
    : QListView(parent)
    , m_model(new AccountListModel(style, this))
    , m_delegate(new AccountRowDelegate(this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    // All rows of a view share one style and so one height, which lets the view skip asking each
    // row for its size.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport paints no background, so whatever lies behind the list shows between the rows.
    viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(verticalScrollBar());
    // Forwards the delegate's presses, so callers need to connect only to the view.
    connect(m_delegate, &AccountRowDelegate::removePressed, this, &AccountListView::removePressed);
    // Registers this view as a RowActionSource, which supplies the rowButtons and pressRowButton
    // below.
    row_actions::install(this);
}

// Exactly one button per row, at index 0, placed in viewport coordinates and enabled only when the
// row has an id.
QList<RowButton> AccountListView::rowButtons(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return {};
    return {{TenantListItem::kRemoveLabel, removeButtonRect(index.row()),
             m_model->row(index.row()).id.has_value(), QStringLiteral("Delete")}};
}

void AccountListView::pressRowButton(const QModelIndex& index, int button) {
    // Only button 0 exists; press() checks the row's bounds and id again.
    if (index.isValid() && button == 0)
        press(index.row());
}

QRect AccountListView::removeButtonRect(int row) const {
    // visualRect is in viewport coordinates, so the result is too, and it moves as the list
    // scrolls.
    return AccountRowDelegate::removeRect(visualRect(m_model->index(row)), m_model->style());
}

void AccountListView::press(int row) {
    // The bounds and id checks make this a no-op for stale rows and for rows that cannot be
    // removed.
    if (row >= 0 && row < m_model->rowCount() && m_model->row(row).id)
        emit removePressed(row);
}

// Ten rows capped at 5, with source rows of 44 and NoFrame making frameWidth() 0, give 220; with
// no rows the height is the frame alone.
int AccountListView::heightFor(int rows) const {
    const int shown = std::min(m_model->rowCount(), rows);
    return shown * AccountRowDelegate::rowHeight(m_model->style()) + 2 * frameWidth();
}

void AccountListView::keyPressEvent(QKeyEvent* event) {
    // Delete acts only when there is a current row; arrows and every other key keep the list's
    // normal handling.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row >= 0 && event->key() == Qt::Key_Delete) {
        press(row);
        return;
    }
    QListView::keyPressEvent(event);
}
