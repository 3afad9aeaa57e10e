#pragma once

#include <QWidget>

class AppRouter;
class BackArrowButton;
struct RouteMatch;

// Stands in for a page that cannot be built (a route without a screen, or a screen that reads the
// sign-in state on a router made without one): the route's name in the middle of the page, and
// the back arrow to its parent where it has one (a signed-out page's arrow is its shell's).
// Pages without a shell bring their own title bar so the window can still be moved and closed.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    PlaceholderPage(const RouteMatch& match, AppRouter& router, QWidget* parent = nullptr);

    const QString& routeName() const { return m_routeName; }
    // Nothing where the page has no way back of its own.
    BackArrowButton* backArrow() const { return m_backArrow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_routeName;
    bool m_ownBackground;
    BackArrowButton* m_backArrow = nullptr;
};
