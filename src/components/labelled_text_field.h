#pragma once

#include "components/outlined_text_field.h"

// An outlined text field with its label inside the outline: in the field while it is empty and
// not focused, then small on the top border (primary while focused). Its keyboard kind is a
// hint to input methods only; every text is accepted.
class LabelledTextField : public OutlinedTextField {
    Q_OBJECT

public:
    enum class Keyboard { text, phone, webAddress };

    explicit LabelledTextField(const QString& label, Keyboard keyboard = Keyboard::text,
                               QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    // Whether the label sits on the top border (the field is focused or holds text).
    bool labelFloats() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
