#include "app/ask_wembra_ai.h"

#include "shell/popups/sign_out_notice.h"
#include "shell/router/app_router.h"
#include "shell/window/app_window.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QLocale>

AskWembraAI::AskWembraAI(AuthProvider& auth, QObject* parent)
    : QObject(parent) {
    QApplication::setApplicationDisplayName(QStringLiteral("Ask Wembra AI"));
    // The window hides to the tray; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // The program speaks US English only.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    applyDarkTheme();
    m_router = AppRouter::createRouter(auth, this);
    m_window = std::make_unique<AppWindow>(*m_router);
    sign_out_notice::follow(auth, m_window.get());
}

AskWembraAI::~AskWembraAI() = default;
