/*
 * Finds layout and legibility faults on a window and returns them as text, each built by
 * describe(): widgets reaching outside the window, scroll thumbs that can run under the title bar,
 * cut label, button, tab and heading texts, and weak contrast in button labels and in the rows of
 * popup lists and menus. Each check looks only at widgets that are visible to the window, enabled,
 * and in the same top-level window, through shown(). The contrast checks grab pictures of the
 * window or popup and compare the measured ratio with 4.5:1. weakPopups opens each list and menu
 * with simulated clicks and closes it with Escape, so it changes the window while it runs.
 */
#include "support/screen_checks.h"

#include "components/menu_button.h"
#include "components/overlay_menu.h"
#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/wrap_anywhere_label.h"
#include "features/mini_chat/mini_chat_title_bar.h"
#include "shell/window/window_header_bar_widget.h"
#include "support/contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

namespace screen_checks {

namespace {

// The least contrast ratio the checks accept; any smaller ratio is reported as a fault.
constexpr double kLeastContrast = 4.5;

// Takes the first non-empty of the accessible name, the label text (its first 40 characters), the
// button text and the object name; an empty result makes describe leave the widget unnamed.
QString nameOf(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        return label->text().left(40);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().isEmpty())
        return button->text();
    // Qt's own parts (qt_scrollarea_viewport) name nothing a reader would look for.
    return widget->objectName().startsWith(QLatin1String("qt_")) ? QString() : widget->objectName();
}

// True when the widget, or an ancestor below the window, is the viewport of a scroll area. Such
// content may lie past the window's edges while scrolled, so outsideTheWindow skips it.
bool insideScrollArea(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w)
            return true;
    }
    return false;
}

// The bottom of the window's title bar, or 0 when it draws none.
int titleBarBottom(QWidget* window) {
    int bottom = 0;
    // Counts only bars shown in the window whose top sits at y 0. For example, a 40 px header bar
    // and a 32 px mini chat bar, both at the top, give 40.
    const auto take = [&](QWidget* bar) {
        if (bar->isVisibleTo(window) && bar->mapTo(window, QPoint()).y() == 0)
            bottom = std::max(bottom, bar->height());
    };
    for (auto* bar : window->findChildren<WindowHeaderBarWidget*>())
        take(bar);
    for (auto* bar : window->findChildren<MiniChatTitleBar*>())
        take(bar);
    return bottom;
}

int textWidth(const QFontMetrics& metrics, const QString& text) {
    // horizontalAdvance measures a single line, so the text is split on '\n' and its widest line
    // is taken.
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Whether a line of the word-wrapped label, as Qt breaks it between words, is wider than the
// room: a word too long for the line runs out of the label and is cut.
bool wrapsPastItsRoom(const QLabel* label, int room) {
    if (qobject_cast<const WrapAnywhereLabel*>(label))
        return false; // it breaks inside such a word
    QString text = label->text();
    // QTextLayout breaks a line at a LineSeparator, so the label's own line breaks are turned into
    // LineSeparators and still break lines here.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    bool past = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        // naturalTextWidth is the width the line's text really takes. It exceeds the room only
        // when one word cannot be broken, and 1 px over is allowed. For example, with a room of
        // 200 a 230 px word sets past.
        past = past || line.naturalTextWidth() > room + 1;
    }
    layout.endLayout();
    return past;
}

// The widgets of the kind inside the window (or inside a part of it) that the user sees and
// can use, not those of other windows made from it.
template <typename T> QList<T*> shown(QWidget* window) {
    QList<T*> out;
    for (T* widget : window->findChildren<T*>()) {
        // The check against window->window() drops widgets that belong to popups or other
        // top-level windows made as children. It also lets `window` be a part of a window.
        if (widget->isVisibleTo(window) && widget->isEnabled() &&
            widget->window() == window->window())
            out.append(widget);
    }
    return out;
}

QString weakRow(const QWidget* opener, QAbstractItemView* view) {
    // A list that reaches 4.5 gives no fault. Otherwise the ratio is printed with two decimals, so
    // 3.2 reads "3.20:1".
    const double ratio = weakestRowContrast(view);
    if (ratio >= kLeastContrast)
        return {};
    return describe(opener) + QStringLiteral(": its list reads at %1:1").arg(ratio, 0, 'f', 2);
}

} // namespace

QString describe(const QWidget* widget) {
    // For example, a QLabel showing "Name" inside widgets named form and page gives QLabel "Name"
    // in form < page.
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (const QString name = nameOf(widget); !name.isEmpty())
        text += QStringLiteral(" \"") + name + u'"';
    QStringList within;
    // Unnamed ancestors are passed over. At most three named ones are gathered, nearest first.
    for (const QWidget* w = widget->parentWidget(); w && within.size() < 3; w = w->parentWidget()) {
        if (const QString name = nameOf(w); !name.isEmpty())
            within.append(name);
    }
    if (!within.isEmpty())
        text += QStringLiteral(" in ") + within.join(QStringLiteral(" < "));
    return text;
}

double weakestRowContrast(QAbstractItemView* view) {
    // A combo box's list lives in its own popup window, so the whole top-level window of the view
    // is grabbed and each row is mapped from the viewport into it.
    QWidget* popup = view->window();
    const QImage picture = popup->grab().toImage();
    // The picture is in device pixels, so logical rectangles are scaled. At ratio 2, a 100x20 row
    // at 10,30 becomes 200x40 at 20,60.
    const qreal scale = picture.devicePixelRatio();
    QWidget* viewport = view->viewport();
    // The loop starts from 100, so a list with no visible rows returns 100 and passes.
    double weakest = 100;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        // Within the row and the viewport: the list's own frame is no text.
        const QRect box = view->visualRect(model->index(row, 0, view->rootIndex()))
                              .intersected(viewport->rect())
                              .adjusted(1, 1, -1, -1);
        // A row scrolled out of the viewport leaves an empty box and is not measured.
        if (box.isEmpty())
            continue;
        const QRect inPopup(viewport->mapTo(popup, box.topLeft()), box.size());
        weakest = std::min(weakest, contrast::textContrast(picture, QRect(inPopup.topLeft() * scale,
                                                                          inPopup.size() * scale)));
    }
    return weakest;
}

QStringList outsideTheWindow(QWidget* window) {
    QStringList faults;
    // Each widget's contents rectangle (inside its frame and margins), mapped to window
    // coordinates, must lie wholly inside the window's rectangle.
    const QRect area = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window ||
            insideScrollArea(widget, window))
            continue;
        const QRect box(widget->mapTo(window, widget->contentsRect().topLeft()),
                        widget->contentsRect().size());
        if (!box.isEmpty() && !area.contains(box))
            faults.append(describe(widget) +
                          QStringLiteral(" reaches outside the window: %1,%2 %3x%4")
                              .arg(box.x())
                              .arg(box.y())
                              .arg(box.width())
                              .arg(box.height()));
    }
    const int barBottom = titleBarBottom(window);
    for (QScrollBar* bar : shown<QScrollBar>(window)) {
        // Only vertical bars that have something to scroll are checked.
        if (bar->orientation() != Qt::Vertical || bar->maximum() <= bar->minimum())
            continue;
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        // The style is asked where the thumb would be at the bar's minimum, its highest place,
        // without moving the bar itself. That gives the topmost pixel the thumb can reach.
        option.sliderPosition = option.sliderValue = bar->minimum();
        option.pageStep = bar->pageStep();
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarSlider, bar);
        const int top = bar->mapTo(window, thumb.topLeft()).y();
        // A thumb top above the title bar's bottom means the thumb can be drawn beneath the title
        // bar.
        if (top < barBottom)
            faults.append(describe(bar) +
                          QStringLiteral(" runs into the title bar (from %1)").arg(top));
    }
    return faults;
}

QStringList cutTexts(QWidget* window) {
    QStringList faults;
    for (QLabel* label : shown<QLabel>(window)) {
        // Rich text is skipped because textWidth would measure its markup as plain characters.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        // The room is the contents rectangle less the label's margin on every side.
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        // A word-wrapped label is cut when its wrapped height exceeds its height by more than 1
        // px, or when a word overruns its line. Any other label is cut when its widest line is
        // more than 1 px wider than the room.
        const bool cut = label->wordWrap()
                             ? label->heightForWidth(label->width()) > label->height() + 1 ||
                                   wrapsPastItsRoom(label, room.width())
                             : textWidth(label->fontMetrics(), label->text()) > room.width() + 1;
        if (cut)
            faults.append(describe(label) + QStringLiteral(" is cut"));
    }
    for (QAbstractButton* button : shown<QAbstractButton>(window)) {
        // An icon-only tool button draws no text: its text is only its name.
        const auto* tool = qobject_cast<QToolButton*>(button);
        if (button->text().isEmpty() ||
            (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
            continue;
        // Each '&' is removed because it marks a mnemonic rather than drawn text. An icon adds its
        // width plus 4 px.
        int needed = textWidth(button->fontMetrics(), QString(button->text()).remove(u'&'));
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (needed > button->width())
            faults.append(describe(button) + QStringLiteral(" is cut"));
    }
    for (QTabBar* tabs : shown<QTabBar>(window)) {
        for (int i = 0; i < tabs->count(); ++i) {
            // The tab's text is compared with the whole tab rectangle, padding included.
            if (textWidth(tabs->fontMetrics(), tabs->tabText(i)) > tabs->tabRect(i).width())
                faults.append(describe(tabs) +
                              QStringLiteral(": tab \"%1\" is cut").arg(tabs->tabText(i)));
        }
    }
    for (QHeaderView* header : shown<QHeaderView>(window)) {
        if (header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int section = 0; section < header->count(); ++section) {
            // The header's own measure of the heading, its padding included.
            if (header->isSectionHidden(section) ||
                header->sectionSize(section) >= header->sectionSizeHint(section))
                continue;
            const QString heading =
                header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            faults.append(describe(header) +
                          QStringLiteral(": heading \"%1\" is cut").arg(heading));
        }
    }
    return faults;
}

std::optional<double> buttonTextContrast(QAbstractButton* button) {
    QWidget* window = button->window();
    const QRect box(button->mapTo(window, QPoint()), button->size());
    // Both pictures are converted to RGB32 so that their pixels compare as plain values.
    const QImage with = window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    // Drawn again at once without its label; nothing else changes before the label is back.
    const QString text = button->text();
    // With the label removed, the only pixels that differ between the two pictures are those the
    // label draws.
    button->setText(QString());
    const QImage without = window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    button->setText(text);
    std::optional<double> strongest;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb stroke = with.pixel(x, y);
            const QRgb beneath = without.pixel(x, y);
            // Each pixel that differs is taken as text over the pixel beneath it, and the
            // strongest ratio is kept, so faint edge pixels do not lower the result. value_or(1.0)
            // starts from 1:1, the least ratio. When no pixel differs, the result stays empty.
            if (stroke != beneath)
                strongest = std::max(strongest.value_or(1.0),
                                     contrast::ratio(QColor(stroke), QColor(beneath)));
        }
    }
    return strongest;
}

QStringList weakButtonTexts(QWidget* within) {
    QStringList faults;
    for (QAbstractButton* button : shown<QAbstractButton>(within)) {
        // A primary button that cannot be pressed now is drawn faint on purpose.
        if (const auto* round = qobject_cast<RoundButtonWidget*>(button);
            round && !round->isActive())
            continue;
        // A button with no text, or with no area to grab, is skipped.
        if (button->text().isEmpty() || button->width() <= 0 || button->height() <= 0)
            continue;
        const std::optional<double> ratio = buttonTextContrast(button);
        // An empty result, meaning the label changed no pixel, reports nothing.
        if (ratio && *ratio < kLeastContrast)
            faults.append(describe(button) +
                          QStringLiteral(": its label reads at %1:1").arg(*ratio, 0, 'f', 2));
    }
    return faults;
}

QStringList weakPopups(QWidget* window) {
    QStringList faults;
    for (QComboBox* box : shown<QComboBox>(window)) {
        // Editable combos and empty ones are skipped. An empty list has no row to measure.
        if (box->isEditable() || box->count() == 0)
            continue;
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* list = box->view();
        // A list that never shows gets a fault and no Escape, since there is nothing to close.
        if (!QTest::qWaitFor([list] { return list->isVisible(); })) {
            faults.append(describe(box) + QStringLiteral(": its list did not open"));
            continue;
        }
        if (const QString fault = weakRow(box, list); !fault.isEmpty())
            faults.append(fault);
        QTest::keyClick(list, Qt::Key_Escape);
        if (!QTest::qWaitFor([list] { return !list->isVisible(); }))
            faults.append(describe(box) + QStringLiteral(": Escape left its list open"));
    }
    for (SearchableDropDown* field : shown<SearchableDropDown>(window)) {
        if (field->count() == 0)
            continue;
        QTest::mouseClick(field, Qt::LeftButton);
        if (!QTest::qWaitFor([field] { return field->isOpen(); })) {
            faults.append(describe(field) + QStringLiteral(": its list did not open"));
            continue;
        }
        if (const QString fault = weakRow(field, field->listView()); !fault.isEmpty())
            faults.append(fault);
        // Escape is sent to the dropdown's search box, and the wait then checks that isOpen turns
        // false.
        QTest::keyClick(field->searchBox(), Qt::Key_Escape);
        if (!QTest::qWaitFor([field] { return !field->isOpen(); }))
            faults.append(describe(field) + QStringLiteral(": Escape left its list open"));
    }
    for (QToolButton* button : shown<QToolButton>(window)) {
        if (!button->menu())
            continue;
        std::optional<double> weakest;
        // A button's menu may run a loop of its own until it closes: look at it from inside.
        QTimer::singleShot(0, button, [&weakest] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            const QImage picture = menu->grab().toImage();
            const qreal scale = picture.devicePixelRatio();
            double least = 100;
            for (QAction* action : menu->actions()) {
                const QRect box = menu->actionGeometry(action);
                if (!action->isSeparator())
                    least =
                        std::min(least, contrast::textContrast(picture, QRect(box.topLeft() * scale,
                                                                              box.size() * scale)));
            }
            weakest = least;
            // Closing the menu ends its loop, so mousePress can return.
            menu->close();
        });
        QTest::mousePress(button, Qt::LeftButton);
        if (!QTest::qWaitFor([&weakest] { return weakest.has_value(); }))
            faults.append(describe(button) + QStringLiteral(": its menu did not open"));
        else if (*weakest < kLeastContrast)
            faults.append(describe(button) +
                          QStringLiteral(": its menu reads at %1:1").arg(*weakest, 0, 'f', 2));
        // The release matches the press, whether or not the menu opened.
        QTest::mouseRelease(button, Qt::LeftButton);
    }
    for (MenuButton* button : shown<MenuButton>(window)) {
        QTest::mouseClick(button, Qt::LeftButton);
        OverlayMenu* menu = button->shownMenu();
        if (!menu) {
            faults.append(describe(button) + QStringLiteral(": its menu did not open"));
            continue;
        }
        // Drawn in the window: measured on a picture of the window.
        const QImage picture = window->grab().toImage();
        const qreal scale = picture.devicePixelRatio();
        double least = 100;
        for (QAbstractButton* entry : menu->entryButtons()) {
            const QRect box(entry->mapTo(window, QPoint()), entry->size());
            least = std::min(least, contrast::textContrast(
                                        picture, QRect(box.topLeft() * scale, box.size() * scale)));
        }
        if (least < kLeastContrast)
            faults.append(describe(button) +
                          QStringLiteral(": its menu reads at %1:1").arg(least, 0, 'f', 2));
        // Escape goes to whichever widget holds the focus, and the wait then checks that the
        // button no longer reports a shown menu.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (!QTest::qWaitFor([button] { return !button->shownMenu(); }))
            faults.append(describe(button) + QStringLiteral(": Escape left its menu open"));
    }
    return faults;
}

} // namespace screen_checks
