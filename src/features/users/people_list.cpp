/*
 * Draws and drives the people lists: a model of PersonRow values, a delegate that paints each row,
 * and a list view that joins the two. The delegate paints the title, an optional admin badge, an
 * optional subtitle, and the action buttons at the right end of the row. Its buttonRect alone
 * computes where the buttons sit, and painting, clicks, tooltips and the view's rowButtons all use
 * it, so they agree. A press on a disabled action is consumed without effect; a press elsewhere on
 * a row emits rowPressed. The keys Return, Enter and Delete go through the same enabled check as
 * clicks.
 */
#include "features/users/people_list.h"

#include "features/users/user_icons.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

namespace {

// Every row is this tall; sizeHint returns it and the view declares uniform item sizes.
constexpr int kRowHeight = 60;
constexpr int kButtonSize = 36;
constexpr int kIconSize = 22;
constexpr int kSideMargin = 12;
// The separator is at most this long, centred under the row.
constexpr int kSeparatorWidth = 320;

// Remove is handled after the switch and gets the trash icon.
QIcon iconFor(PersonRow::Action action, const QColor& color) {
    switch (action) {
    case PersonRow::Action::edit:
        return user_icons::pencil(kIconSize, color);
    case PersonRow::Action::mail:
        return user_icons::mail(kIconSize, color);
    case PersonRow::Action::remove:
        break;
    }
    return user_icons::trash(kIconSize, color);
}

// Only the remove action can be disabled, through the row's removable flag.
bool enabled(const PersonRow& person, PersonRow::Action action) {
    return action != PersonRow::Action::remove || person.removable;
}

// Enter opens a row that has no edit button.
bool opens(const PersonRow& person) {
    return !person.actions.contains(PersonRow::Action::edit);
}

} // namespace

// These names serve as tooltips, as the names of the row buttons and as the texts on keyboard
// presses.
QString PersonRow::nameOf(Action action) {
    switch (action) {
    case Action::edit:
        return QStringLiteral("Edit");
    case Action::mail:
        return QStringLiteral("Resend invitation");
    case Action::remove:
        break;
    }
    return QStringLiteral("Delete");
}

// A full reset makes views drop every old index, because the rows are replaced as a whole.
void PeopleListModel::setRows(QList<PersonRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PeopleListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PeopleListModel::data(const QModelIndex& index, int role) const {
    // A stale index whose row lies past the end gives an empty value instead of reading out of
    // range.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PersonRow& person = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return person.title;
    case Qt::AccessibleTextRole: {
        QString text = person.title;
        if (person.admin)
            text += QStringLiteral(", Admin");
        if (person.subtitle)
            text += QStringLiteral(", ") + *person.subtitle;
        return text;
    }
    case RowRole:
        return QVariant::fromValue(index.row());
    default:
        return {};
    }
}

PeopleRowDelegate::PeopleRowDelegate(bool separators, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_separators(separators) {}

// The buttons are kept in the row's action order and end at the right margin. Example: row.right()
// 399, three actions, the first at position 0: fromEnd 3 gives x = 399 - 12 - 108 + 1 = 280. The
// last one starts at 352 and ends at 387, which leaves 12 px. The +1 makes up for QRect::right()
// being the width minus one.
QRect PeopleRowDelegate::buttonRect(const QRect& row, const PersonRow& person,
                                    PersonRow::Action action) const {
    const qsizetype position = person.actions.indexOf(action);
    // An action the row lacks gets an empty rect, which contains no point, so it is never hit.
    if (position < 0)
        return {};
    // Buttons stand at the row's end, in their order.
    const int fromEnd = int(person.actions.size() - position);
    const int x = row.right() - kSideMargin - fromEnd * kButtonSize + 1;
    return {x, row.center().y() - kButtonSize / 2 + 1, kButtonSize, kButtonSize};
}

void PeopleRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* model = qobject_cast<const PeopleListModel*>(index.model());
    // Rows of any other model are not painted.
    if (!model)
        return;
    const PersonRow& person = model->row(index.row());
    const AppTheme& theme = darkTheme();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QColor hover = theme.colors.onSurface;
        // Focus shows with alpha 22 and hover with 12; a focused row under the mouse gets the
        // focus shade.
        hover.setAlpha(option.state & QStyle::State_HasFocus ? 22 : 12);
        p->setPen(Qt::NoPen);
        p->setBrush(hover);
        p->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 8, 8);
    }

    // The text stops 8 px before the first button.
    const int textRight = row.right() - kSideMargin - int(person.actions.size()) * kButtonSize - 8;
    QFont titleFont = theme.text.bodyLarge;
    titleFont.setBold(person.bold);
    const QFontMetrics titleMetrics(titleFont);
    const QFont subtitleFont = theme.text.bodyMedium;
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The title, the optional subtitle and a 2 px gap form one block centred on the row.
    const int block = titleMetrics.height() + (person.subtitle ? subtitleMetrics.height() + 2 : 0);
    int y = row.center().y() - block / 2;
    int x = row.left() + kSideMargin;

    // The badge takes its room from the title, never the other way round.
    QString badge = person.admin ? QStringLiteral("Admin") : QString();
    QFont badgeFont = theme.text.labelSmall;
    badgeFont.setPixelSize(11);
    badgeFont.setWeight(QFont::DemiBold);
    const int badgeWidth =
        badge.isEmpty() ? 0 : QFontMetrics(badgeFont).horizontalAdvance(badge) + 12;
    // Example: 200 px of text room and a badge 50 px wide leave 200 - 50 - 8 = 142 px for the
    // title. The result never drops below 0.
    const int titleRoom = std::max(0, textRight - x - (badgeWidth ? badgeWidth + 8 : 0));
    const QString title = titleMetrics.elidedText(person.title, Qt::ElideRight, titleRoom);
    p->setFont(titleFont);
    p->setPen(theme.colors.onSurface);
    p->drawText(QRect(x, y, titleRoom, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                title);
    if (badgeWidth) {
        // The badge follows the width of the elided title as drawn, not the end of titleRoom. Its
        // 18 px height is centred on the title line.
        const QRect badgeBox(x + titleMetrics.horizontalAdvance(title) + 8,
                             y + (titleMetrics.height() - 18) / 2, badgeWidth, 18);
        p->setPen(Qt::NoPen);
        p->setBrush(theme.colors.primary);
        p->drawRoundedRect(QRectF(badgeBox), 4, 4);
        p->setFont(badgeFont);
        p->setPen(theme.colors.onPrimary);
        p->drawText(badgeBox, Qt::AlignCenter, badge);
    }
    if (person.subtitle) {
        y += titleMetrics.height() + 2;
        p->setFont(subtitleFont);
        p->setPen(theme.colors.onSurfaceVariant);
        // The subtitle has no badge beside it, so it gets the whole text width.
        p->drawText(QRect(x, y, textRight - x, subtitleMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    subtitleMetrics.elidedText(*person.subtitle, Qt::ElideRight, textRight - x));
    }

    for (PersonRow::Action action : person.actions) {
        const QRect button = buttonRect(row, person, action);
        const bool active = enabled(person, action);
        // Disabled icons use the outline colour; an enabled remove uses the error colour.
        QColor color = active ? theme.colors.primary : theme.colors.outlineVariant;
        if (action == PersonRow::Action::remove && active)
            color = theme.colors.error;
        const QRect icon(button.center().x() - kIconSize / 2 + 1,
                         button.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize);
        iconFor(action, color).paint(p, icon);
    }

    // No separator is drawn under the last row.
    if (m_separators && index.row() + 1 < index.model()->rowCount()) {
        QColor line = theme.colors.outlineVariant;
        line.setAlpha(110);
        p->setPen(QPen(line, 1.5));
        const int half = std::min(kSeparatorWidth, row.width()) / 2;
        p->drawLine(QPointF(row.center().x() - half, row.bottom() + 0.5),
                    QPointF(row.center().x() + half, row.bottom() + 0.5));
    }
    p->restore();
}

// The width follows the view; only the height is fixed.
QSize PeopleRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

// Only left-button releases are acted on; other mouse buttons return false, and other event types
// go to the base class. A release on a button is consumed whether or not the action is enabled, so
// a disabled button never opens the row.
bool PeopleRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* people = qobject_cast<const PeopleListModel*>(model);
    if (!people || mouse->button() != Qt::LeftButton)
        return false;
    const PersonRow& person = people->row(index.row());
    for (PersonRow::Action action : person.actions) {
        if (buttonRect(option.rect, person, action).contains(mouse->position().toPoint())) {
            if (enabled(person, action))
                emit actionPressed(index.row(), action);
            return true;
        }
    }
    emit rowPressed(index.row());
    return true;
}

// Over a button this shows its action's name. Elsewhere it hides any tooltip and consumes the
// event.
bool PeopleRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* people = qobject_cast<const PeopleListModel*>(index.model());
    if (event->type() != QEvent::ToolTip || !people)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const PersonRow& person = people->row(index.row());
    for (PersonRow::Action action : person.actions) {
        if (buttonRect(option.rect, person, action).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), PersonRow::nameOf(action), view);
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

// The model and the delegate are children of the view. Mouse tracking supplies the hover state
// that paint shades.
PeopleListView::PeopleListView(bool separators, QWidget* parent)
    : QListView(parent)
    , m_model(new PeopleListModel(this))
    , m_delegate(new PeopleRowDelegate(separators, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(verticalScrollBar(), 0, 2);
    // The delegate's signals are forwarded, so users connect only to the view.
    connect(m_delegate, &PeopleRowDelegate::actionPressed, this, &PeopleListView::actionPressed);
    connect(m_delegate, &PeopleRowDelegate::rowPressed, this, &PeopleListView::rowPressed);
    row_actions::install(this);
}

// The rects come from visualRect, so they are in viewport coordinates. The keys named here match
// keyPressEvent: Return for edit, Delete for remove, and none for mail.
QList<RowButton> PeopleListView::rowButtons(const QModelIndex& index) const {
    QList<RowButton> buttons;
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return buttons;
    const PersonRow& person = m_model->row(index.row());
    const QRect row = visualRect(index);
    for (PersonRow::Action action : person.actions) {
        QString key;
        if (action == PersonRow::Action::edit)
            key = QStringLiteral("Return");
        else if (action == PersonRow::Action::remove)
            key = QStringLiteral("Delete");
        buttons.append({PersonRow::nameOf(action), m_delegate->buttonRect(row, person, action),
                        enabled(person, action), key});
    }
    return buttons;
}

void PeopleListView::pressRowButton(const QModelIndex& index, int button) {
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const QList<PersonRow::Action>& actions = m_model->row(index.row()).actions;
    // The button number indexes the row's actions; any number out of range is ignored.
    if (button >= 0 && button < actions.size())
        press(index.row(), actions[button]);
}

// An empty name means the row has no open action, because it has an edit button instead.
QString PeopleListView::rowActionName(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount() || !opens(m_model->row(index.row())))
        return {};
    return QStringLiteral("Open");
}

void PeopleListView::activateRow(const QModelIndex& index) {
    if (!rowActionName(index).isEmpty())
        emit rowPressed(index.row());
}

// The action must be on the row and enabled. An out-of-range row or an absent or disabled action
// emits nothing.
void PeopleListView::press(int row, PersonRow::Action action) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const PersonRow& person = m_model->row(row);
    if (person.actions.contains(action) && enabled(person, action))
        emit actionPressed(row, action);
}

void PeopleListView::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // Return or Enter opens a row without an edit button and presses edit on the others.
    if (row >= 0 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (opens(m_model->row(row)))
            emit rowPressed(row);
        else
            press(row, PersonRow::Action::edit);
        return;
    }
    // Delete presses remove, which press ignores when the row lacks it or cannot be removed.
    if (row >= 0 && event->key() == Qt::Key_Delete) {
        press(row, PersonRow::Action::remove);
        return;
    }
    // Any other key, or no current row, gets the list's normal key handling.
    QListView::keyPressEvent(event);
}
