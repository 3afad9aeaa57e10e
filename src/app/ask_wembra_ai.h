#pragma once

#include <QObject>

#include <memory>

class AppRouter;
class AppWindow;
class AuthProvider;

// The root of the program: it applies the theme, owns the one router (made on the sign-in
// state) and the application window that shows it.
class AskWembraAI : public QObject {
    Q_OBJECT

public:
    explicit AskWembraAI(AuthProvider& auth, QObject* parent = nullptr);
    ~AskWembraAI() override;

    AppRouter& router() const { return *m_router; }
    AppWindow& window() const { return *m_window; }

private:
    AppRouter* m_router;
    std::unique_ptr<AppWindow> m_window;
};
