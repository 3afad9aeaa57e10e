#pragma once

#include "shell/router/route_match.h"
#include "shell/window/content_frame.h"

#include <QList>
#include <QPointer>

class AppRouter;

// Shows the router's location: the page inside its shells. Each shell keeps its stack of pages,
// the routes on the way to the location: a child route's page stands on its parent's, which
// stays, hidden, and is shown again as it was left when the user goes back. Moving elsewhere
// replaces only the pages and shells that are no longer on the way; they are deleted later,
// since a page often navigates from inside its own handler.
class RouterView : public ContentFrame {
    Q_OBJECT

public:
    explicit RouterView(AppRouter& router, QWidget* parent = nullptr);

    // The page on top, the one shown.
    QWidget* page() const { return m_page; }
    // The pages kept on the way to the shown one, the top of the table first and the shown
    // page last. A page beneath is made when it is first shown, so one not yet shown is absent.
    QList<QWidget*> pages() const;
    // The outermost widget of each shell on screen, outermost first.
    QList<QWidget*> shellWidgets() const;

private:
    struct Shell {
        RouteShell kind;
        QWidget* outer;
        ContentFrame* slot; // where the pages of this shell and the next shell go
    };
    // One route on the way to the location, with its page once it has been shown.
    struct Entry {
        RouteMatch match; // as the page was (or will be) built; its shells are around the page
        QPointer<QWidget> page;
    };

    void showLocation();
    void showCurrentLocation();
    QList<Entry> wayToLocation() const;
    Shell makeShell(RouteShell kind) const;
    ContentFrame* slotAt(qsizetype depth);

    AppRouter& m_router;
    QList<Shell> m_shells;
    QList<Entry> m_way;
    QWidget* m_page = nullptr;
    bool m_showing = false;
    bool m_showAgain = false;
};
