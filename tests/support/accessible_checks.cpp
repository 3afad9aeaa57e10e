/*
 * Walks the accessibility tree that assistive technology sees under a widget and reports objects
 * it cannot use. visitShown drives every walk: depth first, each interface once, pruning invisible
 * subtrees and capping how many rows of an item view are entered. faultsUnder runs the role,
 * cursor, name and action tests on each visited object, while findObject reuses the same walk and
 * stops at its first match. describeObject turns an interface into the readable text each Fault
 * carries.
 */
#include "support/accessible_checks.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMetaEnum>
#include <QSet>
#include <QWidget>

#include <functional>

namespace accessible_checks {

namespace {

using Role = QAccessible::Role;

// Roles of objects a user works with.
bool isInteractiveRole(Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

// Roles whose whole point is what a press does.
bool isPressableRole(Role role) {
    // Every role here is also in isInteractiveRole, so a pressable object always gets past the
    // early return in faultsUnder before the action check.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    default:
        return false;
    }
}

// A bare container: what AT-SPI reads as "filler", or nothing at all.
bool hasNoRole(Role role) {
    // Client counts the same as NoRole, so a focusable widget that only reports the generic client
    // role is flagged too.
    return role == QAccessible::NoRole || role == QAccessible::Client;
}

QWidget* widgetOf(QAccessibleInterface* object) {
    // Rows, cells and other virtual children are not backed by a QWidget, so this yields null for
    // them; showsClickCursor and describeObject handle that case.
    return qobject_cast<QWidget*>(object->object());
}

// The widget shows the click cursor, which promises that a click does something. A label's
// click that goes to the control it names (its buddy) is that control's; so is the click on a
// tab bar or list, which goes to one of its items.
bool showsClickCursor(const QWidget* widget, Role role) {
    // WA_SetCursor is only set on a widget whose own cursor was set, so a child that merely
    // inherits a parent's pointing hand is not counted as clickable.
    if (!widget || !widget->isEnabled() || !widget->testAttribute(Qt::WA_SetCursor) ||
        widget->cursor().shape() != Qt::PointingHandCursor)
        return false;
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
        return false;
    switch (role) {
    case QAccessible::PageTabList:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return false;
    default:
        return true;
    }
}

// Actions that do something other than take the focus.
QStringList effectiveActions(QAccessibleInterface* object) {
    QStringList actions;
    if (QAccessibleActionInterface* action = object->actionInterface())
        actions = action->actionNames();
    // removeAll drops every occurrence, so an object whose only action is taking the focus ends up
    // with an empty list and counts as offering nothing.
    actions.removeAll(QAccessibleActionInterface::setFocusAction());
    return actions;
}

QString roleName(Role role) {
    if (const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role))
        return QString::fromLatin1(key);
    // A role value with no enum key is shown in hex, for example 81 as "role 0x51".
    return QStringLiteral("role 0x%1").arg(int(role), 0, 16);
}

QString widgetName(const QWidget* widget) {
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += u'#' + widget->objectName();
    return text;
}

QString chainOf(const QWidget* widget) {
    QStringList within;
    // At most six ancestors are listed, nearest first; a widget inside A inside B gives " in A <
    // B", and a top-level widget gives an empty string.
    for (const QWidget* w = widget->parentWidget(); w && within.size() < 6; w = w->parentWidget())
        within.append(widgetName(w));
    return within.isEmpty() ? QString()
                            : QStringLiteral(" in ") + within.join(QStringLiteral(" < "));
}

// Calls the visitor for every shown object under the root, depth first, each once.
void visitShown(QWidget* root, const std::function<bool(QAccessibleInterface*)>& visitor) {
    QSet<QAccessibleInterface*> seen;
    std::function<bool(QAccessibleInterface*)> visit = [&](QAccessibleInterface* object) {
        // The seen check comes before the visibility check, so a repeated interface is never
        // revisited. An invisible object returns before its children are reached, so its whole
        // subtree is skipped.
        if (!object || !object->isValid() || seen.contains(object))
            return true;
        seen.insert(object);
        if (object->state().invisible)
            return true;
        if (!visitor(object))
            return false;
        int count = object->childCount();
        // An item view's rows share its delegate: the first ones stand for all.
        if (qobject_cast<QAbstractItemView*>(object->object()))
            count =
                std::min(count, kMaxRows * std::max(1, object->tableInterface()
                                                           ? object->tableInterface()->columnCount()
                                                           : 1));
        for (int i = 0; i < count; ++i) {
            if (!visit(object->child(i)))
                return false;
        }
        return true;
    };
    // A null interface for the root is absorbed by the first check in visit, so the walk then
    // visits nothing.
    visit(QAccessible::queryAccessibleInterface(root));
}

} // namespace

QString describeObject(QAccessibleInterface* object) {
    QString text = roleName(object->role());
    const QString name = object->text(QAccessible::Name);
    text += name.isEmpty() ? QStringLiteral(" (no name)")
                           : QStringLiteral(" \"") + name.left(60) + u'"';
    // An object backed by a widget returns here, so row and column text is added only to virtual
    // items such as cells.
    if (const QWidget* widget = widgetOf(object))
        return text + QStringLiteral(" (") + widgetName(widget) + u')' + chainOf(widget);
    if (QAccessibleTableCellInterface* cell = object->tableCellInterface())
        text +=
            QStringLiteral(", row %1, column %2").arg(cell->rowIndex()).arg(cell->columnIndex());
    // Climbs past virtual parents to the nearest ancestor backed by a widget, so a cell is
    // described by the view that holds it.
    for (QAccessibleInterface* up = object->parent(); up; up = up->parent()) {
        if (const QWidget* widget = widgetOf(up))
            return text + QStringLiteral(" of ") + widgetName(widget) + chainOf(widget);
    }
    return text;
}

QList<Fault> faultsUnder(QWidget* root) {
    QList<Fault> faults;
    visitShown(root, [&faults](QAccessibleInterface* object) {
        const Role role = object->role();
        const QAccessible::State state = object->state();
        const bool clickable = showsClickCursor(widgetOf(object), role);
        // The image check comes before the gate below, so an unfocusable, non-interactive image
        // without a name is still reported.
        if (role == QAccessible::Graphic && object->text(QAccessible::Name).trimmed().isEmpty())
            faults.append({describeObject(object), QStringLiteral("is an image without a name")});
        if (!state.focusable && !isInteractiveRole(role) && !clickable)
            return true;
        const auto fault = [&](const QString& problem) {
            faults.append({describeObject(object), problem});
        };
        if (hasNoRole(role))
            fault(QStringLiteral("has no role of its own"));
        if (object->text(QAccessible::Name).trimmed().isEmpty())
            fault(QStringLiteral("has no name"));
        // A disabled object skips only the action check; a missing role or name is reported for it
        // all the same.
        if (!state.disabled && (isPressableRole(role) || clickable) &&
            effectiveActions(object).isEmpty())
            fault(QStringLiteral("offers no action a click would do"));
        return true;
    });
    return faults;
}

QAccessibleInterface* findObject(QWidget* root, QAccessible::Role role, const QString& name) {
    QAccessibleInterface* found = nullptr;
    visitShown(root, [&](QAccessibleInterface* object) {
        if (object->role() == role && object->text(QAccessible::Name) == name)
            found = object;
        // Returning false ends the walk at the first match, so the result is the first match in
        // depth-first order and not the last one.
        return !found;
    });
    return found;
}

} // namespace accessible_checks
