/*
 * An outlined field with normal echo and no input-method hints, so its text shows as typed.
 */
#include "components/form_text_input_widget.h"

#include <QLineEdit>

FormTextInputWidget::FormTextInputWidget(Validator validator, QWidget* parent)
    : OutlinedTextField(std::move(validator), parent) {
    lineEdit()->setEchoMode(QLineEdit::Normal);
    lineEdit()->setInputMethodHints(Qt::ImhNone);
}
