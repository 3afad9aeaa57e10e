#pragma once

// A field that takes part in its form's validation.
class FormField {
public:
    virtual ~FormField() = default;
    // Runs the field's validator on its current text and shows or clears its message; true
    // when the text is accepted.
    virtual bool validate() = 0;
};
