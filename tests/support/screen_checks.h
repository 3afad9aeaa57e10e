#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

// Checks of a settled screen as a user sees it, each giving one line per fault found, naming
// the widget. Used on every page of the route walk, at each window size.
namespace screen_checks {

// A description of the widget good enough to find it: its class, its name or text, and the
// names of the containers it sits in.
QString describe(const QWidget* widget);

// Widgets that reach outside their window, other than those inside a scroll area (which clips
// and scrolls them); and scroll bars whose track starts under the window's title bar.
QStringList outsideTheWindow(QWidget* window);

// Labels, buttons, tabs and table headings whose text does not fit (and so is cut or elided):
// a word-wrapped label is cut also where one of its lines is wider than the label, a word
// too long for the line. Rows that a delegate draws are left to their own tests: some may be
// cut where others may not.
QStringList cutTexts(QWidget* window);

// The contrast of a button's label as drawn: its strongest stroke against what lies beneath it,
// read from two pictures of the window, with the label and without it. Nothing when the button
// draws no text.
std::optional<double> buttonTextContrast(QAbstractButton* button);

// Buttons that can be pressed, in the window or in a part of it (a dialog drawn in the window),
// whose label reads at less than 4.5:1 against what it is drawn on.
QStringList weakButtonTexts(QWidget* within);

// The weakest contrast of text against its background among the shown rows of a list, read
// from a picture of the window the list is in (a popup's own, for a drop-down).
double weakestRowContrast(QAbstractItemView* view);

// Opens every drop-down and button menu of the window as a user would (a click), and reports
// each whose rows read at less than 4.5:1 against their background, measured on the drawn
// popup; then closes it again (Escape).
QStringList weakPopups(QWidget* window);

} // namespace screen_checks
