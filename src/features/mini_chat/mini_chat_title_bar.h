#pragma once

#include <QWidget>

class WindowIconButtonWidget;

// The mini chat's own title bar, 44 high: the logo, the drag area, and the buttons that float
// the window as the logo button, expand it to the full window and hide it to the tray.
class MiniChatTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    explicit MiniChatTitleBar(QWidget* parent = nullptr);

    WindowIconButtonWidget* floatButton() const { return m_float; }
    WindowIconButtonWidget* expandButton() const { return m_expand; }
    WindowIconButtonWidget* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowIconButtonWidget* m_float;
    WindowIconButtonWidget* m_expand;
    WindowIconButtonWidget* m_close;
};
