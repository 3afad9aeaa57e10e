/*
 * A checkable list model over a JSON array of permission objects, and the panel that shows it.
 * PermissionTickModel edits only each object's "hasPermission" and emits ticksChanged after every
 * change. PermissionPanel listens to that signal and redraws, switching its stacked layout between
 * the empty-state label (page 0) and the heading, list and buttons (page 1), and relabelling the
 * bulk button. The buttons only emit toggleAllPressed and savePressed; acting on them is left to
 * whoever connects to those signals.
 */
#include "features/users/permissions/permission_panel.h"

#include "components/round_button_widget.h"
#include "components/tick_list_view.h"
#include "features/users/permissions/permission_selection.h"
#include "theme/dark_theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace {

// Fixed button widths, used only in the wide layout.
constexpr int kToggleWidth = 180;
constexpr int kSaveWidth = 220;

// Plain text, so a label's text is never read as rich text markup.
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
    // Anything but an array is replaced by an empty array, so rowCount and row indexing can rely
    // on an array.
    m_permissions = permissions.is_array() ? std::move(permissions) : Json::array();
    endResetModel();
    // Emitted after the reset, so listeners redraw from the new contents.
    emit ticksChanged();
}

void PermissionTickModel::setTicked(int row, bool ticked) {
    // Out-of-range rows are ignored and no signal is sent.
    if (row < 0 || row >= rowCount())
        return;
    // Only this key is written; the object's other members are kept.
    m_permissions[std::size_t(row)]["hasPermission"] = ticked;
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
    emit ticksChanged();
}

void PermissionTickModel::setAllTicked(bool ticked) {
    for (Json& permission : m_permissions)
        permission["hasPermission"] = ticked;
    // No dataChanged for an empty list, since index(rowCount() - 1) would be index(-1);
    // ticksChanged still fires.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    emit ticksChanged();
}

bool PermissionTickModel::allTicked() const {
    // An empty list counts as not all ticked, so the bulk button reads "Check All" when there is
    // nothing to tick.
    return !m_permissions.empty() &&
           std::all_of(m_permissions.begin(), m_permissions.end(), permission_selection::isTicked);
}

int PermissionTickModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_permissions.size());
}

QVariant PermissionTickModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Json& permission = m_permissions[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Accessibility reads the same name as the display.
        return permission_selection::nameOf(permission);
    case Qt::CheckStateRole:
        return permission_selection::isTicked(permission) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool PermissionTickModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check role is editable; any other role is refused.
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    // Any value other than Qt::Checked, PartiallyChecked included, counts as unticked.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PermissionTickModel::flags(const QModelIndex& index) const {
    // Every item is checkable on top of the base flags.
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

// The stack's page order matters: showsTicks and redraw treat page 0 as the empty label and page 1
// as the filled view.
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
    m_list = new TickListView(filled);
    m_list->setAccessibleName(QStringLiteral("Permissions"));
    m_list->setFont(theme.text.bodyLarge);
    m_list->setModel(m_ticks);
    column->addWidget(m_list, 1);

    // The buttons are made without a parent; setWide adds them to m_buttons, which sits in the
    // filled column, so they take that widget as parent.
    m_toggleAll =
        new RoundButtonWidget(QStringLiteral("Check All"), [this] { emit toggleAllPressed(); });
    m_save = new RoundButtonWidget(QStringLiteral("Save Changes"), [this] { emit savePressed(); });
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    column->addLayout(m_buttons);
    m_stack->addWidget(filled);

    connect(m_ticks, &PermissionTickModel::ticksChanged, this, &PermissionPanel::redraw);
    // setWide builds the button row for the first time; before it the buttons are in no layout.
    setWide(true);
    // The model starts empty, so this shows the empty page.
    redraw();
}

bool PermissionPanel::showsTicks() const {
    // Page 1 is the filled view, added second in the constructor.
    return m_stack->currentIndex() == 1;
}

void PermissionPanel::setWide(bool wide) {
    m_wide = wide;
    // takeAt hands back layout items, which are deleted here; deleting a widget item leaves its
    // widget, so the two buttons survive the rebuild.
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
        // Undoes the fixed widths of the wide layout so both buttons can stretch and share the row
        // equally.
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
    // Called on every tick change, so the page follows whether there is anything to tick.
    m_stack->setCurrentIndex(m_ticks->isEmpty() ? 0 : 1);
    m_toggleAll->setLabel(m_ticks->allTicked() ? QStringLiteral("Uncheck All")
                                               : QStringLiteral("Check All"));
    // Enabled only through setCanBulkToggle, whether or not there are ticks.
    m_toggleAll->setEnabledFlag(m_canBulkToggle);
}
