#pragma once

#include <QWidget>

class WindowIconButtonWidget;

// The title bar of the frameless window, 50 high at full width: an optional leading element, the
// drag area, an optional action element and the minimise, maximise and close buttons.
class WindowHeaderBarWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 50;

    explicit WindowHeaderBarWidget(QWidget* leading = nullptr, QWidget* action = nullptr,
                                   QWidget* parent = nullptr);

    bool maximized() const { return m_maximized; }
    WindowIconButtonWidget* maximizeButton() const { return m_maximize; }
    WindowIconButtonWidget* closeButton() const { return m_close; }
    WindowIconButtonWidget* minimizeButton() const { return m_minimize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void toggleMaximized();
    // Reads the flag from the window; done when the bar first appears and after each use of the
    // maximise button, not on other size changes.
    void readMaximized();
    void redrawMaximizeButton();

    bool m_maximized = false;
    bool m_shownOnce = false;
    WindowIconButtonWidget* m_minimize;
    WindowIconButtonWidget* m_maximize;
    WindowIconButtonWidget* m_close;
};
