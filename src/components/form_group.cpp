/*
 * Each field is validated before the result is combined, so a failure never skips the later
 * fields.
 */
#include "components/form_group.h"

#include "components/form_field.h"

bool FormGroup::validate() const {
    bool accepted = true;
    for (FormField* field : m_fields)
        accepted = field->validate() && accepted;
    return accepted;
}
