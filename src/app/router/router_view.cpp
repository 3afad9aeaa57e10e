/*
 * Keeps the frame in step with the router. Each change of location builds the new page and fits it
 * into the chain of shells the route asks for, reusing the leading shells already on screen.
 * showLocation() loops instead of recursing when a page navigates during its build. Replaced
 * widgets are hidden and handed to deleteLater(), and any dropped inner shells go with them.
 */
#include "app/router/router_view.h"

#include "app/pages/page_not_found_page.h"
#include "app/popups/logged_in_flow_wrapper.h"
#include "app/router/app_router.h"
#include "app/router/route_pages.h"
#include "app/window/nav_page_shell_authed_widget.h"
#include "app/window/nav_page_shell_decoration.h"
#include "app/window/nav_page_shell_not_authed_widget.h"

RouterView::RouterView(AppRouter& router, QWidget* parent)
    : ContentFrame(parent)
    , m_router(router) {
    // Connecting before the first show lets a navigation made during the first build reach
    // showLocation(), which then loops.
    connect(&m_router, &AppRouter::locationChanged, this, &RouterView::showLocation);
    showLocation();
}

QList<QWidget*> RouterView::shellWidgets() const {
    QList<QWidget*> widgets;
    for (const Shell& shell : m_shells)
        widgets.append(shell.outer);
    return widgets;
}

// The settings shell is a bare decoration that serves as both its outer widget and its slot.
RouterView::Shell RouterView::makeShell(RouteShell kind) const {
    if (kind == RouteShell::signedOut) {
        auto* decoration = new NavPageShellDecoration;
        return {kind, new NavPageShellNotAuthedWidget(m_router, decoration), decoration};
    }
    if (kind == RouteShell::signedIn) {
        auto* authed = new NavPageShellAuthedWidget(m_router);
        return {kind, new LoggedInFlowWrapper(m_router, authed), authed};
    }
    auto* decoration = new NavPageShellDecoration; // the settings pages
    return {kind, decoration, decoration};
}

void RouterView::showLocation() {
    // A page that navigates while it is being built asks for another round instead of
    // rebuilding the frames under the build that is running.
    if (m_showing) {
        m_showAgain = true;
        return;
    }
    m_showing = true;
    do {
        m_showAgain = false;
        showCurrentLocation();
    } while (m_showAgain);
    m_showing = false;
}

void RouterView::showCurrentLocation() {
    const auto& match = m_router.match();
    const QList<RouteShell> kinds = match ? match->shells : QList<RouteShell>();
    QWidget* page = match ? route_pages::buildPage(*match, m_router)
                          : new PageNotFoundPage(m_router, m_router.location());

    qsizetype kept = 0;
    // For example, with [signedOut] on screen and a route asking for [signedIn], kept stays 0 and
    // a new signedIn shell replaces the old one in this view. With [signedIn] then [signedIn],
    // kept is 1 and only the page changes.
    while (kept < m_shells.size() && kept < kinds.size() && m_shells[kept].kind == kinds[kept])
        ++kept;
    // Shells past the shared run are forgotten here; their widgets go when their outermost one is
    // replaced below.
    m_shells.resize(kept);

    // New shells are built from the inside out around the page.
    QList<Shell> added;
    QWidget* inner = page;
    for (qsizetype i = kinds.size() - 1; i >= kept; --i) {
        Shell shell = makeShell(kinds[i]);
        shell.slot->replaceContent(inner);
        inner = shell.outer;
        added.prepend(shell);
    }
    ContentFrame* slot = kept > 0 ? m_shells.last().slot : this;
    if (QWidget* replaced = slot->replaceContent(inner))
        replaced->deleteLater();
    m_shells.append(added);
    m_page = page;
}
