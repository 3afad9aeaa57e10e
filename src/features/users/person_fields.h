#pragma once

class FormGroup;
class QCheckBox;
class FormTextInputWidget;
class QVBoxLayout;
class QWidget;

// The "First Name", "Last Name" and "Email" fields of the people dialogs, one below the other
// and part of the dialog's form. The e-mail must hold an at sign; a name must not be empty, or,
// when blank names are refused, must not be blank either.
struct PersonFields {
    FormTextInputWidget* firstName;
    FormTextInputWidget* lastName;
    FormTextInputWidget* email;

    static PersonFields addTo(QVBoxLayout* column, QWidget* parent, FormGroup& form,
                              bool blankNamesAccepted);
};

// The foot of the dialogs that give a client tenants: a line, then "Grant all permissions",
// then the room that is left.
QCheckBox* addGrantAllBox(QVBoxLayout* column, QWidget* parent);
