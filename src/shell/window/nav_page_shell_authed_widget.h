#pragma once

#include "shell/window/content_frame.h"

class AppRouter;
class WindowHeaderBarWidget;
class WindowIconButtonWidget;

// Frames every signed-in page: a title bar with the wide logo and the toggle between the chat
// and the settings hub, over the page, which reaches under the bar.
class NavPageShellAuthedWidget : public ContentFrame {
    Q_OBJECT

public:
    explicit NavPageShellAuthedWidget(AppRouter& router, QWidget* content = nullptr,
                                      QWidget* parent = nullptr);

    WindowHeaderBarWidget* headerBar() const { return m_headerBar; }
    WindowIconButtonWidget* settingsToggle() const { return m_settingsToggle; }

private:
    bool onSettings() const;
    void redrawToggle();

    AppRouter& m_router;
    WindowIconButtonWidget* m_settingsToggle;
    WindowHeaderBarWidget* m_headerBar;
};
