#pragma once

class QLineEdit;
class QWidget;

// Pages whose purpose is a form take the keyboard focus into their first empty field when
// they are first shown, so what the user types straight away goes there. Shown again later (a
// page stack going back to it), a page keeps the focus as it was left.
namespace first_field_focus {

// Arranges it for the page: once the page has been shown, its first empty field takes the
// focus, unless the focus is already inside the page; while a popup holds it, the field has it
// once the popups have closed.
void install(QWidget* page);

// The first field under the widget, in the order Tab reaches them, that is shown, enabled,
// editable and empty; nullptr when there is none.
QLineEdit* firstEmptyField(QWidget* root);

} // namespace first_field_focus
