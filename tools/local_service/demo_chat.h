#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

class Clock;
class FakeChatSocket;
class FakeService;

// The demo assistant's answer: markdown with a heading, a list, a table and math.
QString demoAnswerText();
// The "dash" event of the demo answer: a bar chart and a line chart.
Json demoChartEvent();

// The assistant of the local stand-in service: streamed answers on the chat socket for a
// signed-in account, and the conversation routes (file upload, finish, feedback).
void addDemoChat(FakeService& service, FakeChatSocket& chat, const Clock& clock);
