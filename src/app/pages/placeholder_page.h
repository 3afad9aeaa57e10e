#pragma once

#include <QWidget>

// Stands in for a page that is not built yet: the route's name in the middle of the page. Pages
// without a shell bring their own title bar so the window can still be moved and closed.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    PlaceholderPage(const QString& routeName, bool withTitleBar, QWidget* parent = nullptr);

    const QString& routeName() const { return m_routeName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_routeName;
    bool m_ownBackground;
};
