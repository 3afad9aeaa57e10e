#include "shell/window/app_window.h"

#include "components/overlay_host.h"
#include "shell/router/router_view.h"
#include "shell/window/screen_placement.h"
#include "shell/window/window_edge_resizer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHideEvent>
#include <QPixmapCache>
#include <QScreen>

#include <malloc.h>

AppWindow::AppWindow(AppRouter& router, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_view(new RouterView(router, this)) {
    setWindowTitle(QStringLiteral("Ask Wembra AI"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_view, 0, 0);
    m_overlayHost = new OverlayHost(this);
    // Without a system frame, the window's edges resize it.
    m_edgeResizer = new WindowEdgeResizer(this);
}

void AppWindow::showCentred() {
    setMinimumSize(kFullSize);
    resize(kFullSize);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        // On a screen smaller than the window its top edge, and the title bar, stay in reach.
        move(keptOnScreen(frame, screenAreas()).topLeft());
    }
    show();
}

void AppWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

void AppWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return; // minimised: it comes back as it was
    // Hidden to the tray: the pictures kept only for drawing go, and once its widgets have let
    // theirs go too (they are hidden after the window), the heap gives that memory back to the
    // system.
    QPixmapCache::clear();
    QMetaObject::invokeMethod(
        this, [] { malloc_trim(0); }, Qt::QueuedConnection);
}
