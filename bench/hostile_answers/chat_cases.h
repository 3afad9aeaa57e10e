#pragma once

#include <QString>

// The chat socket and JSON cases of the hostile answers, each in a process of its own:
//   flood     200,000 one-word "delta" events against the same answer in 500 events: the UI
//             thread's busy time (less the page's own animations) and its longest stall
//   bigframe  a 10 MB answer in one frame against the same in 500 frames: the busy time and
//             the growth of the peak RSS
//   nested    reading an answer nested at the depth limit against a flat one of the same size
bool isChatCase(const QString& name);
// Runs one case in this process and prints "case NAME normal|hostile MS KB".
int runChatCase(int& argc, char** argv, const QString& name, bool normal);
// Runs every case in children of `program` and prints the figures.
void printChatCases(const QString& program);
