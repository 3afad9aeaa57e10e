#pragma once

#include <QWidget>

class QLabel;

// A label in the medium body style directly above a form field. The field is named after the
// label for screen readers.
class TitledWidget : public QWidget {
    Q_OBJECT

public:
    TitledWidget(const QString& label, QWidget* field, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QWidget* field() const { return m_field; }

private:
    QLabel* m_label;
    QWidget* m_field;
};
