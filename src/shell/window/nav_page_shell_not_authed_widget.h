#pragma once

#include "shell/window/content_frame.h"

class AppRouter;
class BackArrowButton;
class WindowHeaderBarWidget;

// Frames the signed-out pages: a bare title bar over the framed element, which reaches under it.
// Every signed-out page but the sign-in page itself has the back arrow at the bar's left end.
class NavPageShellNotAuthedWidget : public ContentFrame {
    Q_OBJECT

public:
    explicit NavPageShellNotAuthedWidget(AppRouter& router, QWidget* content = nullptr,
                                         QWidget* parent = nullptr);

    WindowHeaderBarWidget* headerBar() const { return m_headerBar; }
    BackArrowButton* backArrow() const { return m_backArrow; }

private:
    void redrawBackArrow();

    AppRouter& m_router;
    BackArrowButton* m_backArrow;
    WindowHeaderBarWidget* m_headerBar;
};
