#include "shell/router/router_view.h"

#include "shell/pages/page_not_found_page.h"
#include "shell/popups/logged_in_flow_wrapper.h"
#include "shell/router/app_router.h"
#include "shell/router/route_pages.h"
#include "shell/router/route_table.h"
#include "shell/window/nav_page_shell_authed_widget.h"
#include "shell/window/nav_page_shell_decoration.h"
#include "shell/window/nav_page_shell_not_authed_widget.h"

RouterView::RouterView(AppRouter& router, QWidget* parent)
    : ContentFrame(parent)
    , m_router(router) {
    connect(&m_router, &AppRouter::locationChanged, this, &RouterView::showLocation);
    showLocation();
}

QList<QWidget*> RouterView::pages() const {
    QList<QWidget*> pages;
    for (const Entry& entry : m_way) {
        if (entry.page)
            pages.append(entry.page);
    }
    return pages;
}

QList<QWidget*> RouterView::shellWidgets() const {
    QList<QWidget*> widgets;
    for (const Shell& shell : m_shells)
        widgets.append(shell.outer);
    return widgets;
}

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

ContentFrame* RouterView::slotAt(qsizetype depth) {
    return depth == 0 ? this : m_shells[depth - 1].slot;
}

QList<RouterView::Entry> RouterView::wayToLocation() const {
    QList<Entry> way;
    if (const auto& match = m_router.match()) {
        for (RouteMatch& step : route_table::way(*match))
            way.append({std::move(step), nullptr});
    } else {
        // A location that matches no route: its own screen, outside every shell.
        RouteMatch missing;
        missing.location = missing.path = m_router.location();
        way.append({std::move(missing), nullptr});
    }
    return way;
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
    const QList<Entry> way = wayToLocation();
    const RouteMatch& target = way.last().match;
    const QList<RouteShell>& kinds = target.shells;

    // The routes that both ways share keep their pages, whatever query they were built with,
    // except the route asked for when it is asked for with a query of its own that differs.
    qsizetype kept = 0;
    while (kept < m_way.size() && kept < way.size() &&
           m_way[kept].match.name == way[kept].match.name &&
           m_way[kept].match.path == way[kept].match.path)
        ++kept;
    if (kept == way.size() && !target.query.isEmpty() &&
        m_way[kept - 1].match.query != target.query)
        --kept;
    qsizetype keptShells = 0;
    while (keptShells < m_shells.size() && keptShells < kinds.size() &&
           m_shells[keptShells].kind == kinds[keptShells])
        ++keptShells;

    // Pages off the way go; those inside a shell that goes go with it.
    for (qsizetype i = kept; i < m_way.size(); ++i) {
        QWidget* page = m_way[i].page;
        const qsizetype depth = m_way[i].match.shells.size();
        if (page && depth <= keptShells) {
            slotAt(depth)->removeContent(page);
            page->deleteLater();
        }
    }
    m_way.resize(kept);
    if (keptShells < m_shells.size()) {
        QWidget* outer = m_shells[keptShells].outer;
        slotAt(keptShells)->removeContent(outer);
        outer->deleteLater();
        m_shells.resize(keptShells);
    }

    // Only the page shown is made now; those beneath it when they are first shown.
    for (qsizetype i = kept; i < way.size(); ++i)
        m_way.append(way[i]);
    Entry& top = m_way.last();
    if (!top.page)
        top.page = top.match.name.isEmpty() ? new PageNotFoundPage(m_router, top.match.location)
                                            : route_pages::buildPage(top.match, m_router);

    // New shells are built from the inside out around the page; each shell shows the next.
    QWidget* inner = top.page;
    for (qsizetype depth = kinds.size() - 1; depth >= keptShells; --depth) {
        Shell shell = makeShell(kinds[depth]);
        shell.slot->showContent(inner);
        inner = shell.outer;
        m_shells.insert(keptShells, shell);
    }
    slotAt(keptShells)->showContent(inner);
    m_page = top.page;
}
