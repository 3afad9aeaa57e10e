#pragma once

#include <QPointer>
#include <QWidget>

class AnimatedLogoWidget;
class ProgressIndicatorWidget;

// What turns in the middle of a busy layer.
enum class BusyIndicator { progress, animatedLogo, none };

// The dimmed layer over a whole page while its work runs: black (at 50 % unless told) with a
// busy indicator in the middle. Neither the pointer nor the keyboard reaches the page beneath
// (but for the one control kept within reach): the layer holds the focus while it shows (Tab
// leads only to that control) and gives it back to where it was when it goes.
class BusyLayerWidget : public QWidget {
    Q_OBJECT

public:
    // Covers the parent and follows its size; hidden until shown.
    explicit BusyLayerWidget(QWidget* page, int alpha = 128,
                             BusyIndicator indicator = BusyIndicator::progress);
    ~BusyLayerWidget() override;

    // A control of the page that stays above the layer and within reach of the pointer and of
    // Tab while it shows: the way out of a page that waits.
    void keepReachable(QWidget* control);

    // The indicator shown, or nullptr when the layer has the other kind (or none).
    ProgressIndicatorWidget* indicator() const { return m_indicator; }
    AnimatedLogoWidget* logo() const { return m_logo; }
    int alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void holdFocus(QWidget* now);

    int m_alpha;
    ProgressIndicatorWidget* m_indicator = nullptr;
    AnimatedLogoWidget* m_logo = nullptr;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_reachable;
};
