/*
 * Gives RowActionSource its do-nothing defaults, adds an event filter that turns the context-menu
 * key, Shift+F10 and right clicks into row menus, and provides row_actions::install and openMenu.
 * install registers the accessibility factory once per process, gives the view a filter that it
 * owns, and refreshes the view's accessible interface. openMenu gathers the row's own action and
 * every button of every cell in that row into menu entries. Each entry holds a guarded view
 * pointer and a persistent index, so choosing it does nothing once the view or the row is gone.
 */
#include "components/row_actions.h"

#include "components/accessible_refresh.h"
#include "components/overlay_menu.h"
#include "components/row_actions_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>

// A view overrides only what it offers. No buttons and an empty action name add no menu entries.
QList<RowButton> RowActionSource::rowButtons(const QModelIndex&) const {
    return {};
}

void RowActionSource::pressRowButton(const QModelIndex&, int) {}

QString RowActionSource::rowActionName(const QModelIndex&) const {
    return {};
}

void RowActionSource::activateRow(const QModelIndex&) {}

namespace {

// This yields nullptr for a view that does not derive from RowActionSource.
RowActionSource* sourceOf(QAbstractItemView* view) {
    return dynamic_cast<RowActionSource*>(view);
}

// The keys and clicks that open a row's menu: the context-menu key, Shift+F10 and a right
// click on a row.
class RowMenuKeys : public QObject {
public:
    explicit RowMenuKeys(QAbstractItemView* view)
        : QObject(view)
        , m_view(view) {
        // Keys and keyboard context-menu events arrive at the view itself, while mouse events,
        // right clicks included, arrive at its viewport, so both are watched.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must equal Shift exactly, so Ctrl+Shift+F10 does not count.
            const bool menuKey =
                key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
            // The event is swallowed only when a menu actually opened.
            if (menuKey && m_view->currentIndex().isValid())
                return open(m_view->currentIndex());
        } else if (event->type() == QEvent::ContextMenu) {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            if (watched == m_view && menu->reason() == QContextMenuEvent::Keyboard)
                return open(m_view->currentIndex());
            if (watched == m_view->viewport() && menu->reason() != QContextMenuEvent::Keyboard) {
                const QModelIndex at = m_view->indexAt(menu->pos());
                if (at.isValid() && m_view->selectionModel())
                    m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
                return open(at);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool open(const QModelIndex& index) {
        // The key and the context-menu event it may bring open one menu between them.
        if (!m_menu || !m_menu->isOpen())
            m_menu = row_actions::openMenu(m_view, index);
        return m_menu != nullptr;
    }

    QAbstractItemView* m_view;
    QPointer<OverlayMenu> m_menu;
};

} // namespace

namespace row_actions {

void install(QAbstractItemView* view) {
    // The static initializer runs once per process, so the factory is installed on the first call
    // only.
    static const bool accessible = [] {
        QAccessible::installFactory(&rowActionsAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    Q_ASSERT(sourceOf(view));
    // Its parent is the view, so the filter is deleted with it.
    new RowMenuKeys(view);
    refreshAccessibleInterface(view);
}

OverlayMenu* openMenu(QAbstractItemView* view, const QModelIndex& index) {
    RowActionSource* source = view ? sourceOf(view) : nullptr;
    // Null, non-source views and invalid or disabled rows get no menu.
    if (!source || !index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return nullptr;
    view->scrollTo(index);
    // The entries outlive this call, so their callbacks check this guard and a persistent index
    // before reaching the view.
    const QPointer<QAbstractItemView> guard(view);
    QList<OverlayMenu::Entry> entries;
    if (const QString name = source->rowActionName(index); !name.isEmpty()) {
        const QPersistentModelIndex row(index);
        entries.append({name, [guard, row] {
                            if (guard && row.isValid())
                                sourceOf(guard)->activateRow(row);
                        }});
    }
    QRect buttonsBox;
    const int columns = index.model()->columnCount(index.parent());
    for (int column = 0; column < columns; ++column) {
        const QModelIndex cell = index.siblingAtColumn(column);
        const QList<RowButton> buttons = source->rowButtons(cell);
        // at is this button's position in its own cell's list, which is what pressRowButton
        // expects for that cell.
        for (int at = 0; at < buttons.size(); ++at) {
            const QPersistentModelIndex kept(cell);
            entries.append({buttons[at].name,
                            [guard, kept, at] {
                                if (guard && kept.isValid())
                                    sourceOf(guard)->pressRowButton(kept, at);
                            },
                            buttons[at].enabled});
            // The box collects the union of all button rects in the row. For buttons spanning x
            // 300–320 and 330–350, the box spans 300–350, and the anchor takes that width at the
            // row's top and height.
            buttonsBox |= buttons[at].rect;
        }
    }
    if (entries.isEmpty())
        return nullptr;
    // Under the row's buttons, which stand at its end; under the row when it has none.
    const QRect row = view->visualRect(index);
    const QRect anchor = buttonsBox.isValid()
                             ? QRect(buttonsBox.left(), row.top(), buttonsBox.width(), row.height())
                             : row;
    // The menu's title is column 0's accessible text, or else its display text.
    QString name = index.siblingAtColumn(0).data(Qt::AccessibleTextRole).toString();
    if (name.isEmpty())
        name = index.siblingAtColumn(0).data().toString();
    return OverlayMenu::open(view->viewport(), anchor, name, std::move(entries),
                             buttonsBox.isValid());
}

} // namespace row_actions
