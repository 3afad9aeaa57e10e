/*
 * Makes a tool button whose only job is to open an OverlayMenu of its entries beneath it, and
 * presents it to assistive technology as a button with a popup. A click runs openMenu, which keeps
 * the open menu in a guarded pointer and holds the button down until the menu's layer is
 * dismissed. The accessible interface reads that same pointer for its expanded state and routes
 * both of its actions to openMenu.
 */
#include "components/menu_button.h"

#include "components/accessible_refresh.h"
#include "components/overlay_layer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A button with a popup: pressing it (or showing its menu) opens the menu.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    MenuButton* button() const { return static_cast<MenuButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        // An empty accessible name falls back to the button's visible text.
        return t == QAccessible::Name && text.isEmpty() ? button()->text() : text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expanded = button()->shownMenu() != nullptr;
        // Collapsed is always the opposite of expanded, and both follow whether the menu is open.
        state.collapsed = !state.expanded;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled button offers only the base class's actions.
        if (widget()->isEnabled())
            names = QStringList{pressAction(), showMenuAction()} + names;
        return names;
    }
    void doAction(const QString& action) override {
        if ((action == pressAction() || action == showMenuAction()) && widget()->isEnabled())
            button()->openMenu();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* menuButtonAccessible(const QString& className, QObject* object) {
    // Returning nullptr for any other class leaves it to the other factories.
    if (className == QLatin1String("MenuButton") && object && object->isWidgetType())
        return new MenuButtonAccessible(static_cast<MenuButton*>(object));
    return nullptr;
}

} // namespace

MenuButton::MenuButton(QWidget* parent)
    : QToolButton(parent) {
    // Runs once per process, on the first button built, so the factory is installed only once.
    static const bool accessible = [] {
        QAccessible::installFactory(&menuButtonAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    connect(this, &QToolButton::clicked, this, &MenuButton::openMenu);
    refreshAccessibleInterface(this);
}

OverlayMenu* MenuButton::shownMenu() const {
    // A deleted menu reads as null through the QPointer, and a menu that exists but is closed also
    // yields nullptr.
    return m_menu && m_menu->isOpen() ? m_menu.data() : nullptr;
}

void MenuButton::openMenu() {
    // A second click while the menu is open does not stack another menu.
    if (shownMenu() || !isEnabled())
        return;
    m_menu = OverlayMenu::open(this, rect(), text(), m_entries);
    // When no menu opens, the button is not held down.
    if (!m_menu)
        return;
    // It stays down while its menu is open, as a button with a popup does.
    setDown(true);
    // The dismissed signal is the only thing that lets the button up again.
    connect(m_menu->layer(), &OverlayLayer::dismissed, this, [this] { setDown(false); });
}
