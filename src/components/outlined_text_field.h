#pragma once

#include "components/form_field.h"
#include "components/validator.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

// An outlined one-line text field with its validator: a thin outline-coloured border, primary
// and 1.5 wide while focused, and the validator's message under the field after a failed
// validation. The text in the field is its controller. A disabled field shows that it cannot be
// changed: a grey box without the outline, its text a shade lighter.
class OutlinedTextField : public QWidget, public FormField {
    Q_OBJECT

public:
    explicit OutlinedTextField(Validator validator, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    // The message shown under the field, or nothing.
    std::optional<QString> errorText() const;

    bool validate() override;

protected:
    // Room at the right end of the field, inside its border.
    void addTrailing(QWidget* widget);
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Validator m_validator;
    QWidget* m_box;
    QHBoxLayout* m_row;
    QLineEdit* m_edit;
    QLabel* m_error;
};
