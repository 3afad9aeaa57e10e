#pragma once

#include <QWidget>

// The box of the chart dialogs: the secondary colour with rounded corners. Its size comes from
// the dialog (a fixed content area, or the whole window), never from its contents' heights.
class ChartDialogPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 16;

    // The overlay shrinks it to the window when the window is smaller.
    explicit ChartDialogPanel(QSize preferred, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_preferred; }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_preferred;
};
