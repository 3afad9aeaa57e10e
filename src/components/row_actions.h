#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QAbstractItemView;
class QModelIndex;

// A button that a delegate paints inside an item of a view.
struct RowButton {
    QString name; // its label, or its tooltip when it shows only an icon
    QRect rect;   // where a click on it lands, in the view's viewport
    bool enabled = true;
    QString key = {}; // the key that does the same on the view's current row ("Delete"), if any
};

// What an item view whose delegate paints its rows offers besides their texts. Installed with
// row_actions::install, each item becomes an accessible object with the actions a click would
// take (its own, its tick when it is user-checkable) and its painted buttons as accessible
// children that can be pressed; the context-menu key, Shift+F10 or a right click opens an
// in-window menu of the row's actions, so every one of them has a keyboard path.
class RowActionSource {
public:
    virtual ~RowActionSource() = default;

    // The buttons painted in the item; none unless overridden.
    virtual QList<RowButton> rowButtons(const QModelIndex& index) const;
    // Presses the item's button (an index into rowButtons) as a click on it would.
    virtual void pressRowButton(const QModelIndex& index, int button);
    // What a click on the item itself does, as a menu entry reads ("Open"); empty when a click
    // does nothing of its own.
    virtual QString rowActionName(const QModelIndex& index) const;
    virtual void activateRow(const QModelIndex& index);
};

class OverlayMenu;

namespace row_actions {

// Gives the view's items their accessible objects and its rows their menu. The view must be a
// RowActionSource; call it from the view's constructor, before anything asks for the view's
// accessible interface.
void install(QAbstractItemView* view);

// Opens the menu of the actions of the index's row (its own and its buttons', in every
// column), under the row's buttons; nullptr when the row has none.
OverlayMenu* openMenu(QAbstractItemView* view, const QModelIndex& index);

} // namespace row_actions
