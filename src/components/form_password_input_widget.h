#pragma once

#include "components/outlined_text_field.h"

class QAbstractButton;

// The outlined password field: the text is hidden at first, and the eye at the right end shows
// or hides it.
class FormPasswordInputWidget : public OutlinedTextField {
    Q_OBJECT

public:
    explicit FormPasswordInputWidget(Validator validator, QWidget* parent = nullptr);

    bool hiddenFlag() const { return m_hidden; }
    QAbstractButton* visibilityToggle() const { return m_toggle; }

private:
    void redraw();

    bool m_hidden = true;
    QAbstractButton* m_toggle;
};
