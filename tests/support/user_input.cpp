/*
 * Drives widgets along the paths real input takes: a click is sent to whatever widget the window
 * shows at that spot, scrolling is done with wheel events on viewports, and focus moves by Tab.
 * scrollIntoView and pickWithMouse share wheelUntilInSight, which after each notch asks an Offside
 * callback where the target now lies. Each loop gives up after kMostSteps tries. The drop-down
 * pickers build on click, scrollIntoView and tabTo, and they report success only once the list has
 * closed again.
 */
#include "support/user_input.h"

#include "components/searchable_drop_down.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace user_input {

namespace {

// Caps the wheel notches and Tab presses, so a target that never comes into sight, or a focus
// chain that never reaches the widget, ends with false rather than hanging.
constexpr int kMostSteps = 400;

// Where the target lies against the area's viewport: below 0 above it, above 0 below it, 0 in
// sight.
using Offside = std::function<int()>;

// One notch of the wheel at a time over the viewport's middle, until the target is in sight
// or the area scrolls no further.
bool wheelUntilInSight(QAbstractScrollArea* area, const Offside& offside) {
    QWidget* viewport = area->viewport();
    for (int step = 0; step < kMostSteps; ++step) {
        // Asked again at every step, because each notch moves the target.
        const int side = offside();
        if (side == 0)
            return true;
        const int before = area->verticalScrollBar()->value();
        const QPointF middle = QRectF(viewport->rect()).center();
        // An angle delta of 120 is one notch; a positive one scrolls up, towards a target above,
        // and a negative one scrolls down.
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(),
                          QPoint(0, side < 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        // An unchanged scroll bar means the area is at its end, so the target cannot be reached.
        if (area->verticalScrollBar()->value() == before)
            return false;
    }
    return false;
}

// Which way the rectangle (in the viewport's coordinates) lies out of the viewport; one
// taller than the viewport is in sight when its top is.
int offsideOf(const QRect& target, const QWidget* viewport) {
    const QRect shown = viewport->rect();
    // Viewport rows 0..299: a target at top 350 with height 50 gives 1, and one at top 100 with
    // height 500 gives 0, because it is taller and its top shows.
    if (target.top() < shown.top())
        return -1;
    if (target.bottom() > shown.bottom() && target.height() <= shown.height())
        return 1;
    if (target.top() > shown.bottom())
        return 1;
    return 0;
}

// Keys go where the focus is, or to the fallback when no widget has the focus.
QWidget* focusOr(QWidget* fallback) {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : fallback;
}

} // namespace

bool click(QWidget* widget, QPoint at) {
    if (!widget || !widget->isVisible())
        return false;
    // (-1, -1) means the middle, so that exact point itself cannot be clicked.
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QWidget* window = widget->window();
    const QPoint spot = widget->mapTo(window, at);
    // childAt gives the topmost widget at the spot; if that is a different widget, the target is
    // covered.
    QWidget* hit = window->childAt(spot);
    if (!hit)
        hit = window;
    if (hit != widget && !widget->isAncestorOf(hit))
        return false;
    // The click goes to the widget that was hit, in that widget's own coordinates.
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, spot));
    return true;
}

bool scrollIntoView(QWidget* widget) {
    if (!widget || !widget->isVisible())
        return false;
    // The innermost area first: its viewport is then where the outer ones must show it.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        // Only a parent that is a scroll area and whose viewport is w counts; the walk goes
        // outward.
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (!area || area->viewport() != w)
            continue;
        const bool shown = wheelUntilInSight(area, [widget, area] {
            QWidget* viewport = area->viewport();
            return offsideOf(QRect(widget->mapTo(viewport, QPoint()), widget->size()), viewport);
        });
        if (!shown)
            return false;
    }
    return true;
}

bool tabTo(QWidget* widget) {
    // Each press goes to the current focus, or to the window when nothing has it. The loop stops
    // on reaching the widget or after 400 presses.
    for (int step = 0; step < kMostSteps && QApplication::focusWidget() != widget; ++step)
        QTest::keyClick(focusOr(widget->window()), Qt::Key_Tab);
    return QApplication::focusWidget() == widget;
}

bool clickTab(QTabBar* tabs, int index) {
    if (index < 0 || index >= tabs->count())
        return false;
    // The click must land and the tab must also become the current one.
    return click(tabs, tabs->tabRect(index).center()) && tabs->currentIndex() == index;
}

bool pickWithMouse(SearchableDropDown* field, const QString& label) {
    if (!scrollIntoView(field) || !click(field))
        return false;
    // No list means the click did not open the field.
    QListView* list = field->listView();
    if (!list)
        return false;
    const QAbstractItemModel* items = list->model();
    QModelIndex item;
    // Takes the first row whose column-0 display text equals the label exactly.
    for (int row = 0; row < items->rowCount() && !item.isValid(); ++row) {
        if (items->index(row, 0).data().toString() == label)
            item = items->index(row, 0);
    }
    if (!item.isValid()) {
        // Closes the field again, so a failed pick does not leave the list open.
        field->close();
        return false;
    }
    const bool shown = wheelUntilInSight(
        list, [list, item] { return offsideOf(list->visualRect(item), list->viewport()); });
    if (!shown || !click(list->viewport(), list->visualRect(item).center()))
        return false;
    // The pick counts only when the click on the item closed the list.
    return !field->isOpen();
}

bool pickWithKeys(SearchableDropDown* field, const QString& typed) {
    if (!tabTo(field))
        return false;
    // Space on the field must open it and move the focus into its search box.
    QTest::keyClick(field, Qt::Key_Space);
    QLineEdit* search = field->searchBox();
    if (!search || QApplication::focusWidget() != search)
        return false;
    QTest::keyClicks(search, typed);
    QTest::keyClick(search, Qt::Key_Return);
    // Return takes the first match; success means the list closed.
    return !field->isOpen();
}

} // namespace user_input
