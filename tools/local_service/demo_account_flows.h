#pragma once

#include "support/fake_service.h"

class Clock;

// The code that the demo's verification and password reset e-mails would carry.
inline constexpr char kDemoAccountCode[] = "123456";

// Account verification and password reset for the demo addresses (the code above; the demo
// passwords stay as they are), and the greeting of the day for a signed-in demo account.
void addDemoAccountFlowRoutes(FakeService& service, const Clock& clock);
