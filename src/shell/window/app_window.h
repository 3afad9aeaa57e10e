#pragma once

#include <QWidget>

class AppRouter;
class OverlayHost;
class RouterView;
class WindowEdgeResizer;

// The one application window: frameless, with the router's screens as its whole content.
class AppWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kFullSize{1000, 800};

    explicit AppWindow(AppRouter& router, QWidget* parent = nullptr);

    RouterView* routerView() const { return m_view; }
    // Where every dialog of the window is drawn, over all of its content.
    OverlayHost* overlayHost() const { return m_overlayHost; }
    WindowEdgeResizer* edgeResizer() const { return m_edgeResizer; }

    // The window-ready step: minimum size and size 1000 x 800, centred on its screen, shown.
    void showCentred();

protected:
    // Closing the window (the tray's "Exit" or the platform) ends the program; hiding does not.
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    RouterView* m_view;
    OverlayHost* m_overlayHost;
    WindowEdgeResizer* m_edgeResizer;
};
