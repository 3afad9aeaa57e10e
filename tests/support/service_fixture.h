#pragma once

#include "core/api_settings.h"
#include "support/fake_service.h"

// A fake service with the REST client pointed at it, for one test function.
class ServiceFixture {
public:
    FakeService service;

private:
    ScopedApiSettings m_settings{service.apiSettings()};
};
