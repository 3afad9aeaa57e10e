#pragma once

#include "components/outlined_text_field.h"

// The outlined text field of the forms, its text visible.
class FormTextInputWidget : public OutlinedTextField {
    Q_OBJECT

public:
    explicit FormTextInputWidget(Validator validator, QWidget* parent = nullptr);
};
