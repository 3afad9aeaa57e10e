/*
 * Shows a menu as a transparent layer that fills the whole window on the overlay host. open()
 * builds an OverlayMenu whose panel holds one OverlayMenuEntry button per entry, hands it to the
 * host and focuses the first enabled entry. place() puts the panel beside the anchor on each
 * resize of the menu and each move or resize of the context; a hide of the context or a press
 * beside the panel closes the layer. A filter on the buttons moves the focus with the arrow, Home
 * and End keys and clicks on Return or Enter. A click runs take(), which closes the menu before it
 * runs the entry's action.
 */
#include "components/overlay_menu.h"

#include "components/accessible_refresh.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "theme/dark_theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kEntryHeight = 40;
constexpr int kEntryPadding = 16;
// The narrowest an entry's size hint gets, however short its label.
constexpr int kLeastWidth = 160;
constexpr int kPanelPadding = 6;
constexpr int kGap = 4;    // between the anchor and the menu
constexpr int kMargin = 8; // the least room between the menu and the window's edges

// The menu's column: the card's surface with a thin outline.
class OverlayMenuPanel : public QFrame {
    Q_OBJECT // its class name picks its accessible interface

        public : using QFrame::QFrame;

protected:
    // The shade is drawn 2px lower behind the outlined surface, and the surface stops 1.5px above
    // the bottom, so a thin darker edge shows under the card. The column's extra 2px of bottom
    // margin keeps entries off it. The half-pixel insets put the 1px outline on whole pixels.
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = darkTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor shade = theme.colors.shadow;
        shade.setAlpha(40);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), 8, 8);
        p.setPen(QPen(theme.colors.outlineVariant, 1));
        p.setBrush(theme.colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), 8, 8);
    }
};

// One entry: its label in the card's ink, on a faint background under the pointer or the
// keyboard focus.
class OverlayMenuEntry : public QAbstractButton {
    Q_OBJECT // its class name picks its accessible interface

        public : OverlayMenuEntry(const QString& label, QWidget* parent)
        : QAbstractButton(parent) {
        setText(label);
        setAccessibleName(label);
        setFont(darkTheme().text.bodyLarge);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    // The label's width plus padding on both sides, but never below kLeastWidth: a label 100px
    // wide gives max(160, 132) = 160.
    QSize sizeHint() const override {
        return {std::max(kLeastWidth, fontMetrics().horizontalAdvance(text()) + 2 * kEntryPadding),
                kEntryHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = darkTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Focus gets a stronger background (alpha 24) than hover or press (alpha 14), so the
        // keyboard's place stands out while the pointer rests on another entry.
        if (isEnabled() && (hasFocus() || underMouse() || isDown())) {
            QColor back = theme.colors.onSurface;
            back.setAlpha(hasFocus() ? 24 : 14);
            p.setPen(Qt::NoPen);
            p.setBrush(back);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
        }
        QColor ink = theme.colors.onSurface;
        if (!isEnabled())
            ink.setAlpha(97);
        p.setPen(ink);
        p.setFont(font());
        // A label wider than the padded box is cut with an ellipsis instead of running under the
        // padding.
        const QRect box = rect().adjusted(kEntryPadding, 0, -kEntryPadding, 0);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

// A menu item that can be pressed, not a push button.
class MenuEntryAccessible : public QAccessibleWidget {
public:
    explicit MenuEntryAccessible(QWidget* entry)
        : QAccessibleWidget(entry, QAccessible::MenuItem) {}

    // The name is always the button's current text, not a stored accessible name.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<QAbstractButton*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    // Press is offered, and listed first, only while the entry is enabled; doAction clicks under
    // the same condition and hands every other action to the base.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Chooses by class name, which Q_OBJECT in each class makes its own. A non-widget or any other
// class gets nullptr, so the other factories and Qt's defaults still apply.
QAccessibleInterface* menuAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("OverlayMenuEntry"))
        return new MenuEntryAccessible(widget);
    if (className == QLatin1String("OverlayMenuPanel"))
        return new QAccessibleWidget(widget, QAccessible::PopupMenu);
    return nullptr;
}

} // namespace

// Gives nullptr when the context has no overlay host or there are no entries. The transparent
// barrier and zero inset let the menu cover the window unseen, so a press anywhere off the panel
// lands on the menu itself.
OverlayMenu* OverlayMenu::open(QWidget* context, const QRect& anchor, const QString& name,
                               QList<Entry> entries, bool alignRight) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host || entries.isEmpty())
        return nullptr;
    auto* menu = new OverlayMenu(context, anchor, name, std::move(entries), alignRight);
    OverlayOptions options;
    options.barrierColor = Qt::transparent;
    options.inset = 0;
    host->open(menu, options, context);
    menu->focusEntry(0, 1);
    return menu;
}

OverlayMenu::OverlayMenu(QWidget* context, const QRect& anchor, const QString& name,
                         QList<Entry> entries, bool alignRight)
    : m_context(context)
    , m_anchor(anchor)
    , m_name(name)
    , m_entries(std::move(entries))
    , m_panel(new OverlayMenuPanel(this))
    , m_alignRight(alignRight) {
    // The static's initialiser runs once per process, so the factory is installed with the first
    // menu and never twice.
    static const bool accessible = [] {
        QAccessible::installFactory(&menuAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("overlayMenu"));
    setAccessibleName(name);
    m_panel->setAccessibleName(name);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding + 2);
    column->setSpacing(0);
    // Each button sends its own index to take() when clicked, is filtered for the navigation keys,
    // and has its accessible interface refreshed so the menu's factory is used for it.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        auto* button = new OverlayMenuEntry(m_entries[i].label, m_panel);
        button->setEnabled(m_entries[i].enabled);
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { take(int(i)); });
        column->addWidget(button);
        m_buttons.append(button);
        refreshAccessibleInterface(button);
    }
    refreshAccessibleInterface(m_panel);
    // Watches the context for hides, moves and resizes; see eventFilter().
    if (m_context)
        m_context->installEventFilter(this);
}

// Nullptr until the host has put the menu on a layer.
OverlayLayer* OverlayMenu::layer() const {
    return qobject_cast<OverlayLayer*>(parentWidget());
}

bool OverlayMenu::isOpen() const {
    OverlayLayer* shown = layer();
    return shown && !shown->isDismissed();
}

void OverlayMenu::close() {
    if (OverlayLayer* shown = layer())
        shown->dismiss();
}

QSize OverlayMenu::sizeHint() const {
    // The menu takes the whole layer: a press beside its column closes it.
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

// Does nothing once the layer is dismissed, for an index out of range or for a disabled entry, so
// a late second click is ignored. The action is copied out of m_entries before close() starts the
// dismissal.
void OverlayMenu::take(int entry) {
    if (!isOpen() || entry < 0 || entry >= m_entries.size() || !m_entries[entry].enabled)
        return;
    // Closed first, so that what the entry opens (a dialog) finds the focus back where it was.
    const std::function<void()> action = m_entries[entry].action;
    close();
    if (action)
        action();
}

// Worked example in a menu of 800x600 with a panel hint of 172x100 and the anchor at (700,550)
// sized 40x30, aligned right. x = 739+1-172 = 568, inside [8, 620]. Below would give y = 584, but
// 684 > 592, while above gives 446 >= 8, so y = 446.
void OverlayMenu::place() {
    const QSize size = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    // The panel shrinks to the window less both margins, and to no less than zero when the window
    // is smaller than that.
    const int width = std::min(size.width(), std::max(0, this->width() - 2 * kMargin));
    const int height = std::min(size.height(), std::max(0, this->height() - 2 * kMargin));
    QRect anchor = m_anchor;
    // The anchor is given in the context's coordinates. Only its top-left corner is mapped through
    // global coordinates; its size is kept.
    if (m_context)
        anchor.moveTopLeft(mapFromGlobal(m_context->mapToGlobal(m_anchor.topLeft())));
    int x = m_alignRight ? anchor.right() + 1 - width : anchor.left();
    x = std::clamp(x, kMargin, std::max(kMargin, this->width() - kMargin - width));
    int y = anchor.bottom() + 1 + kGap;
    // Flips above only when below overflows and above fits; otherwise it stays below and the clamp
    // pulls it up.
    if (y + height > this->height() - kMargin && anchor.top() - kGap - height >= kMargin)
        y = anchor.top() - kGap - height;
    // The upper bound is never below kMargin, so the range cannot invert; a panel taller than the
    // room sits at kMargin.
    y = std::clamp(y, kMargin, std::max(kMargin, this->height() - kMargin - height));
    m_panel->setGeometry(x, y, width, height);
}

void OverlayMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The press is accepted whether or not it closes the menu, so it does not propagate to the layer
// beneath.
void OverlayMenu::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
    event->accept();
}

// Worked example with 4 buttons and Up on the first: from = -1 and step = -1 give ((-1 % 4) + 4) %
// 4 = 3, the last entry. The second modulo undoes C++'s negative remainder. When no entry is
// enabled, the focus stays where it is.
void OverlayMenu::focusEntry(qsizetype from, int step) {
    // The first enabled entry from there on, going round.
    const qsizetype count = m_buttons.size();
    for (qsizetype tried = 0; tried < count; ++tried) {
        const qsizetype at = ((from + tried * step) % count + count) % count;
        if (m_buttons[at]->isEnabled()) {
            m_buttons[at]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The filter handles two sources: the context's hide, move and resize, and key presses on the
// menu's own buttons.
bool OverlayMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_context && (event->type() == QEvent::Hide || event->type() == QEvent::Move ||
                                 event->type() == QEvent::Resize)) {
        // What the menu opened for went away or moved: so does the menu.
        if (event->type() == QEvent::Hide)
            close();
        else
            place();
    } else if (auto* entry = qobject_cast<QAbstractButton*>(watched);
               entry && event->type() == QEvent::KeyPress && m_buttons.contains(entry)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const qsizetype at = m_buttons.indexOf(entry);
        // Each handled key returns true so the button never sees it. Other keys, such as Tab,
        // Space and Escape, go on to the button and the layer.
        switch (key->key()) {
        case Qt::Key_Down:
            focusEntry(at + 1, 1);
            return true;
        case Qt::Key_Up:
            focusEntry(at - 1, -1);
            return true;
        case Qt::Key_Home:
            focusEntry(0, 1);
            return true;
        case Qt::Key_End:
            // End searches backwards from the last entry, so a disabled last entry gives the focus
            // to the one before it.
            focusEntry(m_buttons.size() - 1, -1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            entry->click();
            return true;
        default:
            break;
        }
    }
    // Everything not handled above goes to the base filter.
    return QWidget::eventFilter(watched, event);
}

#include "overlay_menu.moc"
