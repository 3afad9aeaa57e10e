/*
 * Frameless top-level window that holds the router view, a size grip over its corner and an
 * overlay host; closing it ends the application.
 */
#include "app/window/app_window.h"

#include "app/router/router_view.h"
#include "components/overlay_host.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QScreen>
#include <QSizeGrip>

AppWindow::AppWindow(AppRouter& router, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_view(new RouterView(router, this)) {
    setWindowTitle(QStringLiteral("Ask Wembra AI"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_view, 0, 0);
    // Without a system frame the corner grip is the way to resize the window by hand.
    auto* grip = new QSizeGrip(this);
    grip->setAccessibleName(tr("Resize"));
    // The grip shares the view's grid cell, aligned bottom right, so it sits over the view instead
    // of taking space beside it.
    grid->addWidget(grip, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    m_overlayHost = new OverlayHost(this);
}

void AppWindow::showCentred() {
    // The full size is also the minimum, so the window never shrinks below it.
    setMinimumSize(kFullSize);
    resize(kFullSize);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void AppWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing quits the event loop instead of only hiding the window.
    QCoreApplication::quit();
}
