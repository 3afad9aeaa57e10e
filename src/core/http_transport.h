#pragma once

#include "core/api_request.h"

#include <qcorotask.h>

#include <chrono>

// Sends one request to the service and reads the whole response. Statuses are left to the
// routines; a failed exchange raises TransportError: no connection, no byte moving for the
// transfer time-out, or a reply that ended in a network error (a body cut off short of its
// length) whatever its status.
//
// Every address stays on the configured service: a path that does not begin with exactly one
// "/", that holds dot segments, or whose address has another scheme, host or port is refused
// (DataError) before any traffic, since the bearer token goes wherever the address points.
//
// A request that changes data (any but a GET) goes out once: when its connection breaks before
// the answer, it fails as a transport error instead of being sent again by the network layer.
// An answer larger than kMaxAnswerBytes fails as a transport error.
//
// Redirects are never followed automatically: a redirect answer to anything but GET reaches
// the caller, and a GET follows a redirect only within the same origin, so credentials never
// travel to another host.
QCoro::Task<ApiResponse> performRequest(ApiRequest request);

// The largest answer taken in: a REST body, a chat frame or a whole chat answer. Far beyond any
// real one (a list of 100,000 members or files is about 25 MB), it keeps a broken or hostile
// service from taking the memory. A larger answer fails with answerTooLargeText().
inline constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;
// The size limit in force: kMaxAnswerBytes unless a ScopedAnswerLimit replaced it.
qint64 answerLimit();
QString answerTooLargeText();

// Replaces the size limit for its lifetime; tests meet it with small answers.
class ScopedAnswerLimit {
public:
    explicit ScopedAnswerLimit(qint64 bytes);
    ~ScopedAnswerLimit();
    ScopedAnswerLimit(const ScopedAnswerLimit&) = delete;
    ScopedAnswerLimit& operator=(const ScopedAnswerLimit&) = delete;

private:
    qint64 m_previous;
};

// How many requests have been sent and not yet ended (answered, failed or abandoned). Tests
// wait for it to fall to nought before they look at a screen whose loads have settled.
int requestsUnderWay();

// How long a request may go without a byte arriving or leaving before it fails. A slow answer
// that keeps arriving is never cut.
inline constexpr std::chrono::milliseconds kTransferTimeout{30'000};

// The transfer time-out in force: kTransferTimeout unless a ScopedTransferTimeout replaced it.
std::chrono::milliseconds transferTimeout();

// Replaces the transfer time-out for its lifetime; tests drive time-outs with short values.
class ScopedTransferTimeout {
public:
    explicit ScopedTransferTimeout(std::chrono::milliseconds timeout);
    ~ScopedTransferTimeout();
    ScopedTransferTimeout(const ScopedTransferTimeout&) = delete;
    ScopedTransferTimeout& operator=(const ScopedTransferTimeout&) = delete;

private:
    std::chrono::milliseconds m_previous;
};
