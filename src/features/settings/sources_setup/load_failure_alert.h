#pragma once

#include <QString>

#include <functional>

class AlertDialog;
class AppRouter;
class QWidget;

// The load failure dialog of the source sub-pages: the title, the error's text, "Try Again"
// (closes and runs retry) and "Cancel" (closes and goes back). Only its buttons close it, and
// it is the page's notice (page_notice): it goes with the page. Nothing opens without a window.
AlertDialog* showLoadFailureAlert(QWidget* page, const QString& title, const QString& text,
                                  std::function<void()> retry, AppRouter& router);
