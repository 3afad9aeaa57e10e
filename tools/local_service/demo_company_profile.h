#pragma once

#include "core/json.h"

#include <QObject>

#include <optional>

class Clock;
class FakeService;

// The demo firm's company profile as the lead last confirmed it while the service runs. Until
// the first confirmation the lead details keep their demo values.
class DemoCompanyProfile : public QObject {
public:
    // The profile of the service's demo firm, made on first use.
    static DemoCompanyProfile& of(FakeService& service);

    // The nine form fields as last saved, under the names the form sends.
    const std::optional<Json>& saved() const { return m_saved; }
    void save(Json fields) { m_saved = std::move(fields); }

    // Writes the saved profile into lead details: the company's name, contact, address and web
    // site, and the profile marked complete. Nothing changes before the first save.
    void applyTo(Json& leadDetails) const;

private:
    explicit DemoCompanyProfile(FakeService& service);

    std::optional<Json> m_saved;
};

// Confirming the company profile: only the firm's lead may, with all nine fields.
void addDemoCompanyProfileRoutes(FakeService& service, const Clock& clock);
