#pragma once

#include <QWidget>

class AppRouter;

// Shown for a location that matches no route: the location and a way back to the start.
class PageNotFoundPage : public QWidget {
    Q_OBJECT

public:
    PageNotFoundPage(AppRouter& router, const QString& location, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
