#pragma once

#include <QPoint>
#include <QString>

class QTabBar;
class QWidget;
class SearchableDropDown;

// What a user does with the mouse and the keyboard, for widget tests. Each step goes where the
// user's own input goes: a click lands on whatever the window shows at that spot, a key on the
// widget that has the focus. Each says whether it could be done (false when the spot is covered
// or out of sight, the list did not open, the item is not there), so a test can QVERIFY it.
namespace user_input {

// Clicks the point of the widget (its middle by default), which must be in sight and not
// covered: the press goes to the widget the window shows there, which must be this one or a
// part of it.
[[nodiscard]] bool click(QWidget* widget, QPoint at = QPoint(-1, -1));

// Turns the mouse wheel over the scroll areas the widget lies in until all of it is in sight.
[[nodiscard]] bool scrollIntoView(QWidget* widget);

// Presses Tab, from wherever the focus is, until the widget has the focus.
[[nodiscard]] bool tabTo(QWidget* widget);

// Clicks the tab's label.
[[nodiscard]] bool clickTab(QTabBar* tabs, int index);

// Chooses the item that reads `label` in the drop-down's own list: the field scrolled into
// sight and clicked, then the item clicked.
[[nodiscard]] bool pickWithMouse(SearchableDropDown* field, const QString& label);

// Chooses from the keyboard: Tab to the field, Space opens its list, the text is typed into
// the list's search and Enter takes the first match.
[[nodiscard]] bool pickWithKeys(SearchableDropDown* field, const QString& typed);

} // namespace user_input
