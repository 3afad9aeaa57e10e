#pragma once

#include <QList>

class FormField;

// The fields of one form. Validation runs when the form is submitted, never while typing.
class FormGroup {
public:
    void add(FormField* field) { m_fields.append(field); }
    // Validates every field, so each shows its own message; true when all are accepted.
    bool validate() const;

private:
    QList<FormField*> m_fields;
};
