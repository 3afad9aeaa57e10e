#include "components/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char kNoteName[] = "wembra_accessible_role";

// Carries the widget's role as a child, so it goes with the widget.
class RoleNote : public QObject {
public:
    RoleNote(AccessibleRole role, QWidget* widget)
        : QObject(widget)
        , role(std::move(role)) {
        setObjectName(QLatin1String(kNoteName));
    }
    const AccessibleRole role;
};

class RoledWidgetAccessible : public QAccessibleWidget {
public:
    RoledWidgetAccessible(QWidget* widget, const RoleNote* note)
        : QAccessibleWidget(widget, note->role.role)
        , m_note(note) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_note->role.press && widget()->isEnabled()) {
            names.prepend(pressAction());
            if (role() == QAccessible::ComboBox)
                names.prepend(showMenuAction());
        }
        return names;
    }

    void doAction(const QString& name) override {
        if (m_note->role.press && widget()->isEnabled() &&
            (name == pressAction() || name == showMenuAction())) {
            m_note->role.press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && m_note->role.value)
            return m_note->role.value();
        return QAccessibleWidget::text(t);
    }

private:
    const RoleNote* m_note; // a child of the widget: it lives as long as the interface's widget
};

QAccessibleInterface* create(const QString& className, QObject* object) {
    // Asked once for each class the object is, most derived first: only that first time counts.
    if (className != QLatin1String(object->metaObject()->className()) || !object->isWidgetType())
        return nullptr;
    const auto* note = dynamic_cast<const RoleNote*>(
        object->findChild<QObject*>(QLatin1String(kNoteName), Qt::FindDirectChildrenOnly));
    return note ? new RoledWidgetAccessible(static_cast<QWidget*>(object), note) : nullptr;
}

} // namespace

void giveAccessibleRole(QWidget* widget, AccessibleRole role) {
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    Q_UNUSED(installed);
    new RoleNote(std::move(role), widget);
    // Setting a widget's name already asks for its interface, which is then kept: one made
    // before the role was known goes, so that the next one is made with it.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<RoledWidgetAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
