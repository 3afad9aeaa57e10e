#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class AppRouter;

// The three modes of the one application window: the full window with the chat page, the
// compact mini chat that stays on top, and the floating logo button.
enum class WindowMode { fullApp, miniChat, logoButton };

struct WindowModeSettings {
    bool resizable;
    bool alwaysOnTop;
    QString route;
    QSize size; // minimum size and size
};

const WindowModeSettings& windowModeSettings(WindowMode mode);

// The window operations that the modes are made of.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void setResizable(bool resizable) = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setSize(QSize size) = 0;
    // Moves the window only as far as it takes to stand wholly on a screen (keptOnScreen).
    virtual void keepOnScreen() = 0;
    // Shows the window, in front of the others and with the keyboard.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    virtual void close() = 0;
};

// The operations on a top-level widget. A window that is not resizable has its size fixed and
// its size grip hidden; made resizable again it can grow to any size.
class WidgetWindowControl : public WindowControl {
public:
    explicit WidgetWindowControl(QWidget* window);

    void setResizable(bool resizable) override;
    void setAlwaysOnTop(bool onTop) override;
    void setMinimumSize(QSize size) override;
    void setSize(QSize size) override;
    void keepOnScreen() override;
    void show() override;
    void hide() override;
    void minimize() override;
    void close() override;

private:
    QPointer<QWidget> m_window;
    bool m_resizable = true;
};

// Switches the window to the mode, in this order: resizable and always-on-top (for the logo
// button the other way round), the mode's route when the router exists, the minimum size and
// then the size, then shows the window. The window keeps its position, moved only as far as it
// takes to stand wholly on the screen.
void enterWindowMode(WindowMode mode, WindowControl& window, AppRouter* router);
