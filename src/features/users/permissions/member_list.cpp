/*
 * Shows one filterable list of members. MemberListModel holds the members and the selected profile
 * id, SearchKeyFilter sits between the model and the view, and MemberRowDelegate paints each row.
 * When the filter yields no rows, a QStackedLayout swaps the view for a centred label. A click, an
 * Enter/Return/Space key press and the screen-reader row action all go through press(), which maps
 * the shown row back to its member and emits memberPressed. Selection lives in the model's
 * SelectedRole, not in the view's selection model.
 */
#include "features/users/permissions/member_list.h"

#include "components/row_actions.h"
#include "components/search_key_filter.h"
#include "features/users/permissions/permission_members.h"
#include "theme/dark_theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>

namespace {

constexpr int kRowHeight = 56;
constexpr int kPaddingX = 12;

// A member's row: the display name (bold with the "Admin" badge for the lead) over the e-mail
// address, both in the primary colour on a faint tint while selected.
class MemberRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row is 56 tall regardless of content, which matches setUniformItemSizes(true) in
    // MemberList.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme& theme = darkTheme();
        const bool selected = index.data(MemberListModel::SelectedRole).toBool();
        const bool lead = index.data(MemberListModel::LeadRole).toBool();
        const QVariant subtitle = index.data(MemberListModel::SubtitleRole);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        QColor back;
        // The selected tint takes precedence over hover and focus; focus gives a stronger tint
        // (alpha 20) than hover (alpha 10).
        if (selected) {
            back = theme.colors.primary;
            back.setAlpha(24);
        } else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
            back = theme.colors.onSurface;
            back.setAlpha(option.state & QStyle::State_HasFocus ? 20 : 10);
        }
        if (back.isValid()) {
            p->setPen(Qt::NoPen);
            p->setBrush(back);
            p->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 8, 8);
        }
        const QColor ink = selected ? theme.colors.primary : theme.colors.onSurface;

        QFont nameFont = theme.text.bodyLarge;
        if (lead)
            nameFont.setWeight(QFont::Bold);
        const QFontMetrics nameMetrics(nameFont);
        const QFont mailFont = theme.text.bodyMedium;
        const QFontMetrics mailMetrics(mailFont);
        // The name and e-mail are centred as one block. For example, a name height of 20 and a
        // mail height of 16 give 20 + 16 + 2 = 38, so y starts 19 above the row's centre.
        const int block =
            nameMetrics.height() + (subtitle.isValid() ? mailMetrics.height() + 2 : 0);
        int y = row.center().y() - block / 2;
        const int x = row.left() + kPaddingX;
        const int room = std::max(0, row.right() - kPaddingX - x);

        QFont badgeFont = theme.text.labelSmall;
        badgeFont.setPixelSize(11);
        badgeFont.setWeight(QFont::DemiBold);
        const QString badge = QStringLiteral("Admin");
        // The badge is its text width plus 12 of padding. The name then loses that width plus an 8
        // gap, so the two never overlap.
        const int badgeWidth = lead ? QFontMetrics(badgeFont).horizontalAdvance(badge) + 12 : 0;
        const int nameRoom = std::max(0, room - (lead ? badgeWidth + 8 : 0));
        const QString name =
            nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, nameRoom);
        p->setFont(nameFont);
        p->setPen(ink);
        p->drawText(QRect(x, y, nameRoom, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    name);
        if (lead) {
            // The badge sits 8 after the elided name's real width, not after nameRoom, so it
            // follows a short name closely. Its 18 height is centred on the name line.
            const QRect box(x + nameMetrics.horizontalAdvance(name) + 8,
                            y + (nameMetrics.height() - 18) / 2, badgeWidth, 18);
            p->setPen(Qt::NoPen);
            p->setBrush(theme.colors.primary);
            p->drawRoundedRect(QRectF(box), 4, 4);
            p->setFont(badgeFont);
            p->setPen(theme.colors.onPrimary);
            p->drawText(box, Qt::AlignCenter, badge);
        }
        if (subtitle.isValid()) {
            y += nameMetrics.height() + 2;
            p->setFont(mailFont);
            QColor mailInk = selected ? theme.colors.primary : theme.colors.onSurfaceVariant;
            p->setPen(mailInk);
            p->drawText(QRect(x, y, room, mailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        mailMetrics.elidedText(subtitle.toString(), Qt::ElideRight, room));
        }
        p->restore();
    }
};

// The members' view: a row's own action selects its member, for screen readers too.
class MemberListView : public QListView, public RowActionSource {
public:
    explicit MemberListView(MemberList* owner)
        : QListView(owner)
        , m_owner(owner) {
        // rowActionName and activateRow below are the RowActionSource overrides; activating a row
        // presses it just as a click does.
        row_actions::install(this);
    }

    QString rowActionName(const QModelIndex& index) const override {
        return index.isValid() ? QStringLiteral("Select") : QString();
    }
    void activateRow(const QModelIndex& index) override {
        if (index.isValid())
            m_owner->press(index.row());
    }

private:
    MemberList* m_owner;
};

} // namespace

void MemberListModel::setMembers(QList<AppUser> members) {
    beginResetModel();
    m_members = std::move(members);
    endResetModel();
}

int MemberListModel::rowOf(const std::optional<QString>& profileId) const {
    // Returns -1 both for no id and for an id not in the list. With duplicate ids, the first match
    // wins.
    if (!profileId)
        return -1;
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (m_members[i].profileId == *profileId)
            return int(i);
    }
    return -1;
}

void MemberListModel::setSelectedId(const std::optional<QString>& profileId) {
    // An unchanged id emits nothing. Otherwise only the old row and the new row are repainted, and
    // a row of -1 (none, or not listed) is skipped.
    if (profileId == m_selectedId)
        return;
    const int before = rowOf(m_selectedId);
    m_selectedId = profileId;
    const int after = rowOf(m_selectedId);
    for (int row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

int MemberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_members.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_members.size())
        return {};
    const AppUser& member = m_members[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return permission_members::displayName(member);
    // Screen readers hear the name, then ", Admin" for the lead, then the e-mail when there is
    // one.
    case Qt::AccessibleTextRole: {
        QString text = permission_members::displayName(member);
        if (member.role == AppUserType::lead)
            text += QStringLiteral(", Admin");
        if (const auto mail = permission_members::subtitle(member))
            text += QStringLiteral(", ") + *mail;
        return text;
    }
    case SearchKeyFilter::SearchKeysRole:
        return permission_members::searchKeys(member);
    case LeadRole:
        return member.role == AppUserType::lead;
    case SubtitleRole:
        // A member without a subtitle returns an invalid QVariant, which the delegate uses to draw
        // a single-line row.
        if (const auto mail = permission_members::subtitle(member))
            return *mail;
        return {};
    case SelectedRole:
        return m_selectedId && member.profileId == *m_selectedId;
    case Qt::AccessibleDescriptionRole:
        // The list marks its member itself, not through a selection.
        return m_selectedId && member.profileId == *m_selectedId ? QStringLiteral("Selected")
                                                                 : QString();
    default:
        return {};
    }
}

MemberList::MemberList(const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , m_model(new MemberListModel(this))
    , m_filter(new SearchKeyFilter(this))
    , m_view(new MemberListView(this))
    , m_empty(new QLabel(this))
    , m_stack(new QStackedLayout(this)) {
    const AppTheme& theme = darkTheme();
    m_filter->setSourceModel(m_model);
    m_view->setModel(m_filter);
    m_view->setItemDelegate(new MemberRowDelegate(m_view));
    m_view->setAccessibleName(accessibleName);
    // Mouse tracking is needed for State_MouseOver, which drives the delegate's hover tint.
    // NoSelection is set because selection is shown through SelectedRole.
    m_view->setUniformItemSizes(true);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->installEventFilter(this);
    connect(m_view, &QListView::clicked, this,
            [this](const QModelIndex& index) { press(index.row()); });

    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFont(theme.text.bodyMedium);
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurfaceVariant);
    m_empty->setPalette(palette);

    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &MemberList::showEmptyText);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &MemberList::showEmptyText);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &MemberList::showEmptyText);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &MemberList::showEmptyText);
    // Sets the starting page, which is the label while the model is still empty.
    showEmptyText();
}

void MemberList::setEmptyTexts(const QString& noMembers, const QString& noMatches) {
    m_noMembers = noMembers;
    m_noMatches = noMatches;
    showEmptyText();
}

void MemberList::setMembers(QList<AppUser> members) {
    m_model->setMembers(std::move(members));
}

void MemberList::setQuery(const QString& query) {
    m_filter->setQuery(query);
    // Called directly because the text depends on the query even when the row count does not
    // change. For example, typing into a list with no members moves the label from m_noMembers to
    // m_noMatches.
    showEmptyText();
}

void MemberList::setSelectedId(const std::optional<QString>& profileId) {
    m_model->setSelectedId(profileId);
}

QList<AppUser> MemberList::shownMembers() const {
    QList<AppUser> shown;
    for (int row = 0; row < m_filter->rowCount(); ++row)
        shown.append(m_model->members()[m_filter->mapToSource(m_filter->index(row, 0)).row()]);
    return shown;
}

std::optional<QString> MemberList::emptyText() const {
    if (m_stack->currentWidget() != m_empty)
        return std::nullopt;
    return m_empty->text();
}

void MemberList::press(int shownRow) {
    const QModelIndex source = m_filter->mapToSource(m_filter->index(shownRow, 0));
    // A row outside the filter, such as -1 from an invalid index, maps to an invalid index and
    // emits nothing.
    if (source.isValid())
        emit memberPressed(m_model->members()[source.row()]);
}

void MemberList::showEmptyText() {
    const bool empty = m_filter->rowCount() == 0;
    // The label text is set even while the list shows, so it is already correct when the stack
    // switches to it.
    m_empty->setText(m_filter->query().isEmpty() ? m_noMembers : m_noMatches);
    m_stack->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_view);
}

bool MemberList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
             key->key() == Qt::Key_Space) &&
            m_view->currentIndex().isValid()) {
            // The key is consumed, so the view does not also handle it; keys without a current row
            // pass through.
            press(m_view->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
