#pragma once

#include <QScrollArea>

// The vertical scroll area of a whole page that runs under the window's title bar: the page's
// background shows through it, but what it scrolls, and its thin scroll bar, start below the
// bar, so nothing scrolls beneath the window buttons.
class PageScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // `topInset`: the height of the title bar above the page.
    explicit PageScrollArea(int topInset, QWidget* parent = nullptr);

    // Sets the scrolled content, which must not fill its background either.
    void setPageWidget(QWidget* content);
};
