#pragma once

class FakeService;

// What the local service says to charts pinned from answers: each pinned chart event is
// acknowledged. (Ratings of answers are taken with the demo chat.)
void addDemoAnswerRoutes(FakeService& service);
