#include "features/users/permissions/permission_panel.h"

#include "components/round_button_widget.h"
#include "features/users/permissions/permission_selection.h"
#include "theme/dark_theme.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>

namespace {

constexpr int kRowHeight = 44;
constexpr int kBox = 20;
constexpr int kToggleWidth = 180;
constexpr int kSaveWidth = 220;

// A tick row: the box, then the permission's name. A click anywhere on the row or Space
// toggles it.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme& theme = darkTheme();
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
            QColor back = theme.colors.onSurface;
            back.setAlpha(option.state & QStyle::State_HasFocus ? 20 : 10);
            p->setPen(Qt::NoPen);
            p->setBrush(back);
            p->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 8, 8);
        }
        const QRectF box(row.left() + 12, row.center().y() - kBox / 2.0 + 1, kBox, kBox);
        if (ticked) {
            p->setPen(Qt::NoPen);
            p->setBrush(theme.colors.primary);
            p->drawRoundedRect(box, 3, 3);
            p->setPen(
                QPen(theme.colors.onPrimary, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->drawPolyline(QPolygonF{box.topLeft() + QPointF(4.5, 10.5),
                                      box.topLeft() + QPointF(8.5, 14.5),
                                      box.topLeft() + QPointF(15.5, 6)});
        } else {
            p->setPen(QPen(theme.colors.outlineVariant, 2));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        }
        const QFont font = theme.text.bodyLarge;
        p->setFont(font);
        p->setPen(theme.colors.onSurface);
        const QRect text = row.adjusted(12 + kBox + 14, 0, -12, 0);
        p->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        p->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override {
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease)
            toggle = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        else if (event->type() == QEvent::KeyPress)
            toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                     static_cast<QKeyEvent*>(event)->key() == Qt::Key_Select;
        if (!toggle)
            return false;
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, darkTheme().colors.onSurface);
    label->setPalette(palette);
    return label;
}

} // namespace

void PermissionTickModel::setPermissions(Json permissions) {
    beginResetModel();
    m_permissions = permissions.is_array() ? std::move(permissions) : Json::array();
    endResetModel();
    emit ticksChanged();
}

void PermissionTickModel::setTicked(int row, bool ticked) {
    if (row < 0 || row >= rowCount())
        return;
    m_permissions[std::size_t(row)]["hasPermission"] = ticked;
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
    emit ticksChanged();
}

void PermissionTickModel::setAllTicked(bool ticked) {
    for (Json& permission : m_permissions)
        permission["hasPermission"] = ticked;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    emit ticksChanged();
}

bool PermissionTickModel::allTicked() const {
    return !m_permissions.empty() &&
           std::all_of(m_permissions.begin(), m_permissions.end(), permission_selection::isTicked);
}

int PermissionTickModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_permissions.size());
}

QVariant PermissionTickModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Json& permission = m_permissions[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return permission_selection::nameOf(permission);
    case Qt::CheckStateRole:
        return permission_selection::isTicked(permission) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool PermissionTickModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PermissionTickModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

PermissionPanel::PermissionPanel(QWidget* parent)
    : QWidget(parent)
    , m_ticks(new PermissionTickModel(this))
    , m_stack(new QStackedLayout(this)) {
    const AppTheme& theme = darkTheme();
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_empty = plainLabel(QStringLiteral("Please select the user and source first."),
                         theme.text.bodyLarge, this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_stack->addWidget(m_empty);

    auto* filled = new QWidget(this);
    auto* column = new QVBoxLayout(filled);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QFont heading = theme.text.titleMedium;
    heading.setWeight(QFont::Bold);
    column->addWidget(plainLabel(QStringLiteral("Permissions"), heading, filled));
    m_list = new QListView(filled);
    m_list->setAccessibleName(QStringLiteral("Permissions"));
    m_list->setModel(m_ticks);
    m_list->setItemDelegate(new TickDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    column->addWidget(m_list, 1);

    m_toggleAll =
        new RoundButtonWidget(QStringLiteral("Check All"), [this] { emit toggleAllPressed(); });
    m_save = new RoundButtonWidget(QStringLiteral("Save Changes"), [this] { emit savePressed(); });
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    column->addLayout(m_buttons);
    m_stack->addWidget(filled);

    connect(m_ticks, &PermissionTickModel::ticksChanged, this, &PermissionPanel::redraw);
    setWide(true);
    redraw();
}

bool PermissionPanel::showsTicks() const {
    return m_stack->currentIndex() == 1;
}

void PermissionPanel::setWide(bool wide) {
    m_wide = wide;
    while (m_buttons->count() > 0)
        delete m_buttons->takeAt(0);
    if (wide) {
        m_toggleAll->setFixedWidth(kToggleWidth);
        m_save->setFixedWidth(kSaveWidth);
        m_buttons->setSpacing(16);
        m_buttons->addStretch(1);
        m_buttons->addWidget(m_toggleAll);
        m_buttons->addWidget(m_save);
    } else {
        for (RoundButtonWidget* button : {m_toggleAll, m_save}) {
            button->setMinimumWidth(0);
            button->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        m_buttons->setSpacing(12);
        m_buttons->addWidget(m_toggleAll, 1);
        m_buttons->addWidget(m_save, 1);
    }
}

void PermissionPanel::setCanBulkToggle(bool can) {
    m_canBulkToggle = can;
    redraw();
}

void PermissionPanel::redraw() {
    m_stack->setCurrentIndex(m_ticks->isEmpty() ? 0 : 1);
    m_toggleAll->setLabel(m_ticks->allTicked() ? QStringLiteral("Uncheck All")
                                               : QStringLiteral("Check All"));
    m_toggleAll->setEnabledFlag(m_canBulkToggle);
}
