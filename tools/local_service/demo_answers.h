#pragma once

class FakeService;

// What the local service says to ratings of answers and to charts pinned from them: feedback
// is taken, and each pinned chart event is acknowledged.
void addDemoAnswerRoutes(FakeService& service);
