#pragma once

#include <QWidget>

class QLabel;

// A switch with its label at its right, in the small body style. A click on the label counts as
// a click on the switch, as with any labelled check box.
class SideTitledWidget : public QWidget {
    Q_OBJECT

public:
    SideTitledWidget(const QString& label, QWidget* control, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QWidget* m_control;
    bool m_labelPressed = false;
};
