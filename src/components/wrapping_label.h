#pragma once

#include <QLabel>

// A word-wrapped label of plain text that asks for the height of its wrapped lines at its
// current width. The settings frame's scrolling column does not pass widths down for
// height-for-width, so the label reports plain sizes instead and asks again when its width
// changes.
class WrappingLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int wrappedHeight() const;
};
