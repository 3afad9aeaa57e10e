/*
 * Sends one save of a member's permission changes and works out which of them took effect. run
 * starts one attempt coroutine per change, then awaits them in order; attempt turns a thrown
 * failure into an unapplied Outcome and keeps the answer an add returns. When every change applied
 * and an add returned an answer, readQuestion parses it, the user picks an address in a dialog
 * over the context, and the chosen address is set and the cache started. After each await, a
 * context that has gone away ends the save with nothing.
 */
#include "features/users/permissions/permission_save.h"

#include "core/app_error.h"
#include "core/wembra_ai_handler/permissions.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "features/users/permissions/email_choice_dialog.h"

#include <cstdio>
#include <vector>

using permission_selection::Change;

namespace {

// What one add or remove of a save came to.
struct Outcome {
    Change change;
    bool applied = false;
    std::optional<Json> answer; // an add answered with 302
};

// The strings are taken by value so the coroutine frame holds its own copies across suspension.
QCoro::Task<Outcome> attempt(QString token, QString source, QString profileId, Change change) {
    Outcome outcome{change, false, std::nullopt};
    try {
        if (change.kind == Change::Kind::add) {
            outcome.answer = co_await wembra_ai_handler::addPermission(token, source, profileId,
                                                                       change.permission);
        } else {
            co_await wembra_ai_handler::removePermission(token, source, profileId,
                                                         change.permission);
        }
        outcome.applied = true;
    } catch (const AppError&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Changing a permission failed: %s\n", e.what());
    }
    co_return outcome;
}

// The question a 302 answer asks: the addresses to choose from and the service's words.
std::pair<QStringList, QString> readQuestion(const Json& answer) {
    // A missing or malformed list or entry throws DataError.
    const Json& list = json::requireMember(json::requireObject(answer), "available_emails");
    if (!list.is_array())
        throw DataError(QStringLiteral("\"available_emails\" is not a list"));
    QStringList addresses;
    for (const Json& address : list) {
        if (!address.is_string())
            throw DataError(QStringLiteral("An offered address is not a text"));
        addresses.append(json::toQString(address.get<std::string>()));
    }
    return {addresses, json::requireText(answer, "message")};
}

} // namespace

PermissionSave::PermissionSave(QWidget* context, QString token, QString source, QString profileId)
    : m_context(context)
    , m_token(std::move(token))
    , m_source(std::move(source))
    , m_profileId(std::move(profileId)) {}

QCoro::Task<std::optional<PermissionSave::Result>> PermissionSave::run(QList<Change> changes) {
    // Every change goes out at once; the answers are collected once all have come.
    std::vector<QCoro::Task<Outcome>> running;
    for (const Change& change : changes)
        running.push_back(attempt(m_token, m_source, m_profileId, change));
    QList<Outcome> outcomes;
    for (QCoro::Task<Outcome>& task : running)
        outcomes.append(co_await std::move(task));
    // Checked once all answers are in: a context that has gone away drops the whole result.
    if (!m_context)
        co_return std::nullopt;

    Result result;
    result.failed =
        std::any_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return !o.applied; });
    // Only the first add with an answer is asked about; any later answers are not read.
    const auto asking = std::find_if(outcomes.begin(), outcomes.end(),
                                     [](const Outcome& o) { return o.answer.has_value(); });
    // The add that asked for an address counts as done only once the question is settled, so a
    // save that stops before it asks again next time.
    bool questionSettled = asking == outcomes.end();
    // The question is asked only when nothing failed; with any failure the asking add stays
    // unsettled and is left out of applied.
    if (!result.failed && asking != outcomes.end()) {
        try {
            const std::pair<QStringList, QString> question = readQuestion(*asking->answer);
            const std::optional<QString> address =
                co_await EmailChoiceDialog::ask(m_context, question.first, question.second);
            if (!m_context)
                co_return std::nullopt;
            // A dismissed dialog still settles the question, without setting an address or
            // starting the cache.
            if (address) {
                co_await wembra_ai_handler::setEmailToSharepointCache(m_token, *address,
                                                                      m_profileId);
                if (!m_context)
                    co_return std::nullopt;
                co_await wembra_ai_handler::startSharepointCache(m_token);
                if (!m_context)
                    co_return std::nullopt;
            }
            questionSettled = true;
        } catch (const std::exception& e) {
            // As in attempt, an AppError is not logged; any exception marks the save failed and
            // leaves the asking add unsettled.
            if (!dynamic_cast<const AppError*>(&e))
                std::fprintf(stderr, "Setting the cache address failed: %s\n", e.what());
            result.failed = true;
        }
        if (!m_context)
            co_return std::nullopt;
    }

    // Example: adds A, which asked, and B both succeed, and the dialog step throws: failed is true
    // and applied holds only B.
    for (auto it = outcomes.begin(); it != outcomes.end(); ++it) {
        if (it->applied && (it != asking || questionSettled))
            result.applied.insert(it->change.permission);
    }
    co_return result;
}
