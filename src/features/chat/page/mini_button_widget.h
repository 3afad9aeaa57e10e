#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// A small framed label that runs its action when tapped anywhere on it.
class MiniButtonWidget : public QWidget {
    Q_OBJECT

public:
    MiniButtonWidget(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);

    QString label() const;
    // Runs the action, as a tap does.
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    QLabel* m_label;
};
