#pragma once

#include "components/glowing_frame_widget.h"

#include <QString>

class QLabel;

// The card with the service's text of the day, shown after sign-in: the logo, the greeting and
// how to close it, on the glowing frame of the popups. A click on it asks to close.
class GreetingPopupWidget : public GlowingFrameWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 480;

    explicit GreetingPopupWidget(const QString& greeting, QWidget* parent = nullptr);

    QString greeting() const;
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_greeting;
};
