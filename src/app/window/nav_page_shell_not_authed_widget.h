#pragma once

#include "app/window/content_frame.h"

class WindowHeaderBarWidget;

// Frames the signed-out pages: a bare title bar over the framed element, which reaches under it.
class NavPageShellNotAuthedWidget : public ContentFrame {
    Q_OBJECT

public:
    explicit NavPageShellNotAuthedWidget(QWidget* content = nullptr, QWidget* parent = nullptr);

    WindowHeaderBarWidget* headerBar() const { return m_headerBar; }

private:
    WindowHeaderBarWidget* m_headerBar;
};
