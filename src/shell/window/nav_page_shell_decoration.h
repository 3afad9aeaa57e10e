#pragma once

#include "shell/window/content_frame.h"
#include "shell/window/cover_image.h"

// The dimmed background behind the signed-out pages and the settings pages.
class NavPageShellDecoration : public ContentFrame {
    Q_OBJECT

public:
    explicit NavPageShellDecoration(QWidget* content = nullptr, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverImage m_background;
};
