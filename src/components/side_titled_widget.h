#pragma once

#include <QWidget>

class QLabel;

// A switch with its label at its right, in the small body style.
class SideTitledWidget : public QWidget {
    Q_OBJECT

public:
    SideTitledWidget(const QString& label, QWidget* control, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

private:
    QLabel* m_label;
    QWidget* m_control;
};
