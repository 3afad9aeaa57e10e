#pragma once

#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "shell/router/app_router.h"
#include "support/source_handler_fixture.h"

#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include <qcorosignal.h>

#include <chrono>
#include <memory>

// Holds the connectors' first wait of each status check until released, so a test can see
// which checks are under way at the same time.
class DelayGate : public QObject {
    Q_OBJECT

public:
    bool closed = false;
    int waiting = 0;
    void release() {
        closed = false;
        emit released();
    }

signals:
    void released();
};

// A lead signed in against a fake service, a router that leaves the page where it is, and a
// window for the source page under test.
struct SourcePageFixture : SourceHandlerFixture {
    static constexpr char kXeroOrganisations[] = "/api/v1/core/xero/organisations/";
    static constexpr char kXeroRemoval[] = "/api/v1/core/xero/organisation/";
    static constexpr char kDisconnect[] = "/api/v1/core/datasource/disconnect-connection/";

    AppRouter router{[] { return SignInState{false, true}; }, provider.get()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DelayGate gate;

    SourcePageFixture() {
        window->resize(1000, 800);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
    }
    ~SourcePageFixture() {
        window.reset();
        settle(20);
    }

    // The recording services, with the 2 s wait of each check held while the gate is closed.
    HandlerServices gatedServices() {
        HandlerServices s = services();
        auto recorded = s.delay;
        s.delay = [this, recorded](std::chrono::milliseconds duration) -> QCoro::Task<> {
            co_await recorded(duration);
            if (duration == std::chrono::seconds(2) && gate.closed) {
                ++gate.waiting;
                co_await qCoro(&gate, &DelayGate::released);
                --gate.waiting;
            }
        };
        return s;
    }

    template <typename Page> Page* show(Page* page) {
        window->layout()->addWidget(page);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window did not show");
        return page;
    }

    int leadDetailLoads() const { return int(service.requestsTo(kLeadPath).size()); }

    // The titles and messages of the open popups, oldest first.
    QList<std::pair<QString, QString>> popups() const {
        QList<std::pair<QString, QString>> out;
        for (OverlayLayer* layer : OverlayHost::of(window.get())->layers()) {
            if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content());
                popup && !layer->isDismissed())
                out.append({popup->title(), popup->message()});
        }
        return out;
    }
    template <typename T> T* topDialog() const {
        OverlayLayer* top = OverlayHost::of(window.get())->topLayer();
        return top && !top->isDismissed() ? qobject_cast<T*>(top->content()) : nullptr;
    }
    CustomPopupDialog* topPopup() const {
        OverlayLayer* top = OverlayHost::of(window.get())->topLayer();
        return top && !top->isDismissed() ? qobject_cast<CustomPopupDialog*>(top->content())
                                          : nullptr;
    }
};
