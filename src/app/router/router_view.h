#pragma once

#include "app/router/route_match.h"
#include "app/window/content_frame.h"

#include <QList>

class AppRouter;

// Shows the router's location: the page inside its shells. Shells that the new location shares
// with the old one stay; the rest and the old page are replaced, and deleted only later, since a
// page often navigates from inside its own handler.
class RouterView : public ContentFrame {
    Q_OBJECT

public:
    explicit RouterView(AppRouter& router, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    // The outermost widget of each shell on screen, outermost first.
    QList<QWidget*> shellWidgets() const;

private:
    struct Shell {
        RouteShell kind;
        QWidget* outer;
        ContentFrame* slot; // where the next shell or the page goes
    };

    void showLocation();
    void showCurrentLocation();
    Shell makeShell(RouteShell kind) const;

    AppRouter& m_router;
    QList<Shell> m_shells;
    QWidget* m_page = nullptr;
    bool m_showing = false;
    bool m_showAgain = false;
};
