#include "components/secret_fields.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>

SecretFields::SecretFields(QWidget* form)
    : QObject(form)
    , m_form(form) {
    form->installEventFilter(this);
}

SecretFields::~SecretFields() {
    clear();
}

void SecretFields::add(QLineEdit* field) {
    m_fields.append(field);
}

void SecretFields::clear() {
    for (const QPointer<QLineEdit>& field : std::as_const(m_fields)) {
        if (!field)
            continue;
        // setText() also drops the undo history, which still holds what was typed; the form
        // may be half destroyed, so nothing may hear of the change.
        const QSignalBlocker blocker(field.data());
        field->setText(QString());
    }
}

bool SecretFields::eventFilter(QObject* watched, QEvent* event) {
    // Only a form taken off the screen counts, not one whose window was hidden.
    if (watched == m_form && event->type() == QEvent::Hide &&
        !m_form->isVisibleTo(m_form->window()))
        clear();
    return QObject::eventFilter(watched, event);
}
