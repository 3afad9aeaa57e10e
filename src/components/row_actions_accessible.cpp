/*
 * Builds the accessibility tree of list and table views that are RowActionSources.
 * rowActionsAccessible is a QAccessible factory that returns a ViewAccessible for each such view.
 * Its children are numbered like those of Qt's own views: a table has a (rows+1)×(columns+1) grid
 * holding the corner, column headers, row headers and cells, and a list has one item per row. Each
 * child is a PartAccessible subclass, made on demand, registered with QAccessible and cached by
 * (part, row, column, button). Items offer tick, press, menu and focus actions, and their painted
 * buttons are ButtonAccessible children that press through the source. Every part looks its index
 * up again on each call, and the cache is dropped when the model's rows or columns change or the
 * model is replaced.
 */
#include "components/row_actions_accessible.h"

#include "components/row_actions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QTableView>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// What a child interface of a view stands for.
enum class Part { corner, columnHeader, rowHeader, item, button };

RowActionSource* sourceOf(QAbstractItemView* view) {
    return dynamic_cast<RowActionSource*>(view);
}

// Maps a viewport-local rect to screen coordinates by moving its top-left corner. An invalid rect
// gives a null QRect.
QRect globalRect(const QWidget* widget, const QRect& local) {
    return local.isValid() ? QRect(widget->mapToGlobal(local.topLeft()), local.size()) : QRect();
}

// A null view or model gives an invalid index. Rows and columns are counted under the view's root
// index.
QModelIndex indexAt(const QAbstractItemView* view, int row, int column) {
    if (!view || !view->model())
        return {};
    return view->model()->index(row, column, view->rootIndex());
}

QString itemText(const QModelIndex& index) {
    const QString text = index.data(Qt::AccessibleTextRole).toString();
    return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
}

// ButtonAccessible::parent and ItemAccessible::child need ViewAccessible, which is defined after
// them.
class ViewAccessible;
ViewAccessible* viewAccessibleOf(QAbstractItemView* view);

// One part of a view that is not a widget of its own.
class PartAccessible : public QAccessibleInterface {
public:
    // The row and column identify the part. Since m_view is a QPointer, it reads as null once the
    // view is destroyed, and index() then comes back invalid.
    PartAccessible(QAbstractItemView* view, int row, int column)
        : m_view(view)
        , m_row(row)
        , m_column(column) {}

    // Parts are not QObjects; QAccessible knows them by the id they were registered with.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // These defaults make a part a leaf unless a subclass says otherwise.
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QAbstractItemView* view() const { return m_view; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    QModelIndex index() const { return indexAt(m_view, m_row, m_column); }

protected:
    // Hidden with its view; off screen where `rect` (view's viewport) lies outside what it shows.
    void setShown(QAccessible::State& state, const QRect& rect) const {
        state.invisible = !m_view->isVisible();
        state.offscreen = !m_view->viewport()->rect().intersects(rect);
    }

    QPointer<QAbstractItemView> m_view;
    int m_row;
    int m_column;
};

// A header section of a table, or (section -1) its corner.
class HeaderAccessible : public PartAccessible {
public:
    // A vertical header stores its section as the row and a horizontal one as the column, with -1
    // in the other field, which is what ViewAccessible::indexOfChild reads. In a 3-column table,
    // column header 2 is (-1, 2), giving 0·4 + 3 = 3, and the corner (-1, -1) gives 0.
    HeaderAccessible(QTableView* view, Qt::Orientation orientation, int section)
        : PartAccessible(view, orientation == Qt::Vertical ? section : -1,
                         orientation == Qt::Horizontal ? section : -1)
        , m_orientation(orientation)
        , m_section(section) {}

    // The corner is valid whenever a model exists. A section is valid only while it is below the
    // current row or column count.
    bool isValid() const override {
        if (!m_view || !m_view->model())
            return false;
        if (m_section < 0)
            return true;
        const int count = m_orientation == Qt::Horizontal
                              ? m_view->model()->columnCount(m_view->rootIndex())
                              : m_view->model()->rowCount(m_view->rootIndex());
        return m_section < count;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_view.data());
    }
    QString text(QAccessible::Text t) const override {
        // Only the name is given, and the corner has none.
        if (t != QAccessible::Name || !isValid() || m_section < 0)
            return {};
        const QAbstractItemModel* model = m_view->model();
        const QString text =
            model->headerData(m_section, m_orientation, Qt::AccessibleTextRole).toString();
        return text.isEmpty() ? model->headerData(m_section, m_orientation).toString() : text;
    }
    QRect rect() const override {
        QHeaderView* header = this->header();
        if (!header || m_section < 0 || !header->isVisible())
            return {};
        // sectionViewportPosition already accounts for the header's scrolling.
        const int at = header->sectionViewportPosition(m_section);
        const int size = header->sectionSize(m_section);
        const QRect local = m_orientation == Qt::Horizontal ? QRect(at, 0, size, header->height())
                                                            : QRect(0, at, header->width(), size);
        return globalRect(header->viewport(), local);
    }
    QAccessible::Role role() const override {
        if (m_section < 0)
            return QAccessible::Pane;
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    // Only a missing or hidden header is marked; a section scrolled out of sight is not.
    QAccessible::State state() const override {
        QAccessible::State state;
        QHeaderView* header = this->header();
        if (!header || !header->isVisible()) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

private:
    QHeaderView* header() const {
        // The view is stored as QAbstractItemView, so it is cast back to reach the headers.
        auto* table = qobject_cast<QTableView*>(m_view.data());
        if (!table)
            return nullptr;
        return m_orientation == Qt::Horizontal ? table->horizontalHeader()
                                               : table->verticalHeader();
    }

    Qt::Orientation m_orientation;
    int m_section;
};

// A button that the delegate paints inside an item.
class ButtonAccessible : public PartAccessible, public QAccessibleActionInterface {
public:
    // button is a position in the cell's rowButtons list, which is fetched again on every call.
    ButtonAccessible(QAbstractItemView* view, int row, int column, int button)
        : PartAccessible(view, row, column)
        , m_button(button) {}

    std::optional<RowButton> button() const {
        const QModelIndex at = index();
        RowActionSource* source = m_view ? sourceOf(m_view) : nullptr;
        if (!at.isValid() || !source)
            return std::nullopt;
        const QList<RowButton> buttons = source->rowButtons(at);
        // A button that the delegate no longer paints makes this interface invalid.
        if (m_button >= buttons.size())
            return std::nullopt;
        return buttons[m_button];
    }

    bool isValid() const override { return button().has_value(); }
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override {
        const auto shown = button();
        return shown && t == QAccessible::Name ? shown->name : QString();
    }
    QRect rect() const override {
        const auto shown = button();
        return shown ? globalRect(m_view->viewport(), shown->rect) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const auto shown = button();
        if (!shown) {
            state.invalid = true;
            return state;
        }
        // Offscreen is judged by the button's own rect, not the whole item's.
        state.disabled = !shown->enabled;
        setShown(state, shown->rect);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        const auto shown = button();
        // A disabled button offers no press at all.
        return shown && shown->enabled ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& action) override {
        const auto shown = button();
        if (action != pressAction() || !shown || !shown->enabled)
            return;
        // The press may lead anywhere (the page may go): nothing of this is touched after it.
        sourceOf(m_view)->pressRowButton(index(), m_button);
    }
    // The binding is RowButton::key, and an empty key offers none.
    QStringList keyBindingsForAction(const QString& action) const override {
        const auto shown = button();
        if (action != pressAction() || !shown || shown->key.isEmpty())
            return {};
        return {shown->key};
    }

private:
    int m_button;
};

// One item of the view: a list's row or a table's cell.
class ItemAccessible : public PartAccessible, public QAccessibleActionInterface {
public:
    using PartAccessible::PartAccessible;

    bool isValid() const override { return index().isValid(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_view.data());
    }
    QAccessibleInterface* child(int at) const override;
    int childCount() const override { return int(buttons().size()); }
    // Anything that is not a button of this same cell is rejected first. The pointer comparison
    // then works because child() returns the cached interface, so the same button always has the
    // same pointer.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* button = dynamic_cast<const ButtonAccessible*>(child);
        if (!button || button->view() != m_view || button->row() != m_row ||
            button->column() != m_column)
            return -1;
        for (int at = 0; at < childCount(); ++at) {
            if (this->child(at) == child)
                return at;
        }
        return -1;
    }
    // Only buttons are hit-tested, in viewport coordinates; the rest of the item returns nullptr.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!m_view)
            return nullptr;
        const QPoint point = m_view->viewport()->mapFromGlobal(QPoint(x, y));
        const QList<RowButton> shown = buttons();
        for (int at = 0; at < shown.size(); ++at) {
            if (shown[at].rect.contains(point))
                return child(at);
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const QModelIndex at = index();
        if (!at.isValid())
            return {};
        if (t == QAccessible::Name)
            return itemText(at);
        if (t == QAccessible::Description) {
            const QString description = at.data(Qt::AccessibleDescriptionRole).toString();
            // In a table, a cell without its own description falls back to its column's header
            // text.
            if (!description.isEmpty() || !qobject_cast<QTableView*>(m_view.data()))
                return description;
            return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
        }
        return {};
    }
    QRect rect() const override {
        const QModelIndex at = index();
        return at.isValid() ? globalRect(m_view->viewport(), m_view->visualRect(at)) : QRect();
    }
    QAccessible::Role role() const override {
        return qobject_cast<QTableView*>(m_view.data()) ? QAccessible::Cell : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QModelIndex at = index();
        if (!at.isValid()) {
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = at.flags();
        // The item counts as focused only while the view has focus and this index is current.
        state.focusable = m_view->focusPolicy() != Qt::NoFocus;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == at;
        if (m_view->selectionMode() != QAbstractItemView::NoSelection &&
            (flags & Qt::ItemIsSelectable)) {
            state.selectable = true;
            state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(at);
        }
        if (flags & Qt::ItemIsUserCheckable) {
            state.checkable = true;
            // The check state is read as an int and compared with Qt::Checked and
            // Qt::PartiallyChecked.
            const int tick = at.data(Qt::CheckStateRole).toInt();
            state.checked = tick == Qt::Checked;
            state.checkStateMixed = tick == Qt::PartiallyChecked;
        }
        state.disabled = !(flags & Qt::ItemIsEnabled);
        setShown(state, m_view->visualRect(at));
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // An invalid or disabled item offers nothing. Otherwise the order is toggle, press, menu,
    // focus, each only when it applies.
    QStringList actionNames() const override {
        const QModelIndex at = index();
        if (!at.isValid() || !(at.flags() & Qt::ItemIsEnabled))
            return {};
        QStringList names;
        if (tickable())
            names.append(toggleAction());
        if (!sourceOf(m_view)->rowActionName(at).isEmpty())
            names.append(pressAction());
        if (hasMenu())
            names.append(showMenuAction());
        if (m_view->focusPolicy() != Qt::NoFocus)
            names.append(setFocusAction());
        return names;
    }
    void doAction(const QString& action) override {
        const QModelIndex at = index();
        // Only an offered action runs, which also makes an invalid or disabled index do nothing.
        if (!actionNames().contains(action))
            return;
        // Each action may lead anywhere (the page may go): nothing of this is touched after it.
        QAbstractItemView* view = m_view;
        if (action == toggleAction()) {
            // Checked becomes Unchecked, and both Unchecked and PartiallyChecked become Checked.
            const bool ticked = at.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            view->model()->setData(at, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        } else if (action == pressAction()) {
            sourceOf(view)->activateRow(at);
        } else if (action == showMenuAction()) {
            row_actions::openMenu(view, at);
        } else if (action == setFocusAction()) {
            // NoUpdate moves the current index without touching the selection.
            if (view->selectionModel())
                view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
            view->setFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        // Press and set-focus have no key of their own here.
        if (action == toggleAction())
            return {QStringLiteral("Space")};
        if (action == showMenuAction())
            return {QStringLiteral("Shift+F10")};
        return {};
    }

private:
    QList<RowButton> buttons() const {
        const QModelIndex at = index();
        // An invalid index gives no buttons, so childCount drops to 0.
        return at.isValid() ? sourceOf(m_view)->rowButtons(at) : QList<RowButton>();
    }
    bool tickable() const {
        const QModelIndex at = index();
        return at.isValid() && (at.flags() & Qt::ItemIsUserCheckable);
    }
    bool hasMenu() const {
        // The row's menu gathers its own action and the buttons of all its cells.
        RowActionSource* source = sourceOf(m_view);
        const QModelIndex at = index();
        if (!source->rowActionName(at).isEmpty())
            return true;
        // Columns are counted under the root, matching the cells that openMenu walks for this row.
        const int columns = m_view->model()->columnCount(m_view->rootIndex());
        for (int column = 0; column < columns; ++column) {
            if (!source->rowButtons(at.siblingAtColumn(column)).isEmpty())
                return true;
        }
        return false;
    }
};

// The view: its children as Qt's views count them in their events, made on demand and kept
// until the model's rows change.
class ViewAccessible : public QAccessibleWidget {
public:
    // A table view is announced as a Table and any other view as a List.
    explicit ViewAccessible(QAbstractItemView* view)
        : QAccessibleWidget(view, qobject_cast<QTableView*>(view) ? QAccessible::Table
                                                                  : QAccessible::List) {}

    // The registered children are deleted together with their view's interface.
    ~ViewAccessible() override { dropChildren(); }

    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    QTableView* table() const { return qobject_cast<QTableView*>(widget()); }

    int rows() const {
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }
    int columns() const {
        return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0;
    }
    int listColumn() const {
        auto* list = qobject_cast<QListView*>(widget());
        return list ? list->modelColumn() : 0;
    }

    int childCount() const override {
        watchModel();
        // watchModel runs first so that a stale cache is dropped before counting. For example, 3
        // rows and 2 columns give 4·3 = 12 children, and a 3-row list gives 3.
        return table() ? (rows() + 1) * (columns() + 1) : rows();
    }

    QAccessibleInterface* child(int at) const override {
        if (at < 0 || at >= childCount())
            return nullptr;
        // A list's items use the column the list shows.
        if (!table())
            return item(at, listColumn());
        // With 2 columns the width is 3: child 0 is the corner, 1–2 are column headers 0–1, 3 is
        // row header 0, and child 7 gives row 7/3−1 = 1 and column 7%3−1 = 0, so item(1, 0).
        const int width = columns() + 1;
        const int row = at / width - 1;
        const int column = at % width - 1;
        if (row < 0)
            return header(Qt::Horizontal, column);
        if (column < 0)
            return header(Qt::Vertical, row);
        return item(row, column);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* part = dynamic_cast<const PartAccessible*>(child);
        // Buttons are children of their items, not of the view.
        if (!part || part->view() != view() || dynamic_cast<const ButtonAccessible*>(child))
            return -1;
        if (!table())
            return part->row() < rows() ? part->row() : -1;
        // This is the inverse of child(); for example, cell (1, 0) with 2 columns gives 2·3 + 0 +
        // 1 = 7.
        return (part->row() + 1) * (columns() + 1) + part->column() + 1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
        // Only items are found here; a button is reached through its item's childAt.
        const QModelIndex at = view()->indexAt(point);
        return at.isValid() ? item(at.row(), at.column()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
        return item(current.row(), current.column());
    }

    // The make lambda runs only on a cache miss, so repeated asks return the same interface.
    QAccessibleInterface* item(int row, int column) const {
        return cached({int(Part::item), row, column, -1},
                      [&] { return new ItemAccessible(view(), row, column); });
    }
    QAccessibleInterface* button(int row, int column, int button) const {
        return cached({int(Part::button), row, column, button},
                      [&] { return new ButtonAccessible(view(), row, column, button); });
    }
    QAccessibleInterface* header(Qt::Orientation orientation, int section) const {
        // The corner has a single key whatever orientation is asked for.
        const Part part = section < 0                     ? Part::corner
                          : orientation == Qt::Horizontal ? Part::columnHeader
                                                          : Part::rowHeader;
        return cached({int(part), section, -1, -1},
                      [&] { return new HeaderAccessible(table(), orientation, section); });
    }

private:
    using Key = std::tuple<int, int, int, int>;

    // A registered interface is owned by QAccessible. Only its id is kept here, and it is deleted
    // in dropChildren.
    template <typename Make> QAccessibleInterface* cached(const Key& key, Make make) const {
        watchModel();
        if (const auto found = m_children.find(key); found != m_children.end())
            return QAccessible::accessibleInterface(found->second);
        QAccessibleInterface* made = make();
        m_children[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    // The parts name rows by number: when the rows change, they are made anew.
    void watchModel() const {
        QAbstractItemModel* model = view()->model();
        if (m_model == model && m_watch)
            return;
        dropChildren();
        m_model = model;
        // The fresh QObject is the context of every connection below. Replacing it destroys the
        // old one, which disconnects the previous model.
        m_watch = std::make_unique<QObject>();
        if (!model)
            return;
        const auto drop = [this] {
            dropChildren();
        };
        QObject* watch = m_watch.get();
        // dataChanged is not watched because parts read their data live through index() on every
        // call.
        QObject::connect(model, &QAbstractItemModel::modelReset, watch, drop);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, watch, drop);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, watch, drop);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, watch, drop);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, watch, drop);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, watch, drop);
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, watch, drop);
        QObject::connect(model, &QAbstractItemModel::columnsMoved, watch, drop);
    }

    void dropChildren() const {
        // The map is emptied before the deletions, so nothing can reach a half-deleted entry
        // through it.
        const auto children = std::exchange(m_children, {});
        for (const auto& [key, id] : children)
            QAccessible::deleteAccessibleInterface(id);
    }

    mutable std::map<Key, QAccessible::Id> m_children;
    mutable QPointer<QAbstractItemModel> m_model;
    mutable std::unique_ptr<QObject> m_watch;
};

ViewAccessible* viewAccessibleOf(QAbstractItemView* view) {
    // The query goes through the installed factories. The cast fails, giving nullptr, when the
    // view's interface is not a ViewAccessible.
    return view ? dynamic_cast<ViewAccessible*>(QAccessible::queryAccessibleInterface(view))
                : nullptr;
}

QAccessibleInterface* ButtonAccessible::parent() const {
    ViewAccessible* owner = viewAccessibleOf(m_view);
    // The item comes from the same cache, so this parent is the very interface that lists the
    // button as its child.
    return owner ? owner->item(m_row, m_column) : nullptr;
}

QAccessibleInterface* ItemAccessible::child(int at) const {
    ViewAccessible* owner = viewAccessibleOf(m_view);
    if (!owner || at < 0 || at >= childCount())
        return nullptr;
    // child() returns the cached interface for this button, so the same button always has the same
    // pointer.
    return owner->button(m_row, m_column, at);
}

} // namespace

QAccessibleInterface* rowActionsAccessible(const QString& className, QObject* object) {
    // Asked once for each class of the object's line, most derived first; answered at the
    // first.
    if (!object || !object->isWidgetType() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // Only list and table views that are RowActionSources get this interface. For any other object
    // the factory returns nullptr.
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || !sourceOf(view) ||
        !(qobject_cast<QListView*>(view) || qobject_cast<QTableView*>(view)))
        return nullptr;
    return new ViewAccessible(view);
}
