#pragma once

#include <QAbstractButton>

#include <functional>

// A small framed label that runs its action when tapped anywhere on it, or pressed from the
// keyboard (Tab, then Space) or by assistive technology.
class MiniButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    MiniButtonWidget(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);

    QString label() const;
    // Runs the action, as a tap does.
    void tap();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_onTap;
};
