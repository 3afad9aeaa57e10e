#pragma once

#include "components/overlay_layer.h"
#include "shell/window/content_frame.h"

#include <QPointer>

#include <qcorotask.h>

#include <optional>

class AppRouter;
class AuthProvider;

// Wraps every signed-in page. It shows its page unchanged and, once after its first frame,
// runs the popups of a sign-in: the welcome popup on the first one, else the reminder while the
// firm's set-up is unfinished, then the greeting of the day, unless the user chose to go to the
// settings.
class LoggedInFlowWrapper : public ContentFrame {
    Q_OBJECT

public:
    // Without a sign-in state (a bare router) it only wraps.
    explicit LoggedInFlowWrapper(AppRouter& router, QWidget* content = nullptr,
                                 QWidget* parent = nullptr);

    // The greeting's layer while it is open.
    OverlayLayer* greetingLayer() const { return m_greetingLayer; }

    QCoro::Task<> _showDialogsIfNeeded();
    // Each shows its popup and completes, once it has closed, with whether the user chose to
    // go to the settings.
    QCoro::Task<bool> _showWelcomeMessagePopup();
    QCoro::Task<bool> _showSetupIsNeededPopup();
    QCoro::Task<> _showGreetingOverlay();

signals:
    // The sequence has ended: the greeting is open, or nothing more will show.
    void dialogsFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the sequence reads of the sign-in state, taken once when the wrapper is made.
    struct Snapshot {
        bool welcomeSeen = false;
        bool tenantSetupPending = false;
        bool initStateNotified = false;
        bool leadOfTenant = false;
    };

    bool isOnScreen() const;

    AppRouter& m_router;
    AuthProvider* m_auth;
    std::optional<Snapshot> m_snapshot;
    bool m_started = false;
    QPointer<OverlayLayer> m_greetingLayer;
};
