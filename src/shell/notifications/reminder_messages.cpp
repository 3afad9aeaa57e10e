/*
 * Holds the reminder texts and the rules for choosing among them. idleThresholds gives the idle
 * marks that the scheduler walks, and categoryOf maps an authorization key to a topic. messagesOf
 * returns each topic's list. messagePool joins the lists for the connected sources with the
 * general and executive lists and leaves out the text sent last. kStopMessage is the one text for
 * the final mark.
 */
#include "shell/notifications/reminder_messages.h"

#include <QHash>

namespace reminder_messages {

using namespace std::chrono_literals;

// Sent only at the last idle mark, after which the scheduler sets its disabled flag.
const QString kStopMessage = QStringLiteral(
    "It looks like these notifications aren't helping right now, so we'll stop sending them. "
    "Whenever you need answers from your business data, Wembra will be here waiting.");

const QList<std::chrono::seconds>& idleThresholds() {
    // The values are seconds: 1, 3, 5, 7, 14, 30, 61 and 62 days. They must stay ascending,
    // because the scheduler's linear search depends on it. The last entry is the stop message's
    // mark.
    static const QList<std::chrono::seconds> thresholds{
        86400s, 259200s, 432000s, 604800s, 1209600s, 2592000s, 5270400s, 5356800s,
    };
    return thresholds;
}

std::optional<NotificationCategory> categoryOf(const QString& authorizationKey) {
    using enum NotificationCategory;
    // Nine keys map to four topics. general and executivePrompts are never returned here, so they
    // enter the pool only through the fixed additions in messagePool.
    static const QHash<QString, NotificationCategory> categories{
        {QStringLiteral("xero"), finance},
        {QStringLiteral("quickbooks"), finance},
        {QStringLiteral("sharepoint"), documentSearch},
        {QStringLiteral("google_drive"), documentSearch},
        {QStringLiteral("dropbox"), documentSearch},
        {QStringLiteral("atlassian"), projectManagement},
        {QStringLiteral("asana"), projectManagement},
        {QStringLiteral("hubspot"), salesCrm},
        {QStringLiteral("pipedrive"), salesCrm},
    };
    // The lookup is exact and case-sensitive; an unknown key gives no topic and adds nothing to
    // the pool.
    const auto found = categories.constFind(authorizationKey);
    if (found == categories.constEnd())
        return std::nullopt;
    return *found;
}

namespace {

// Texts must stay distinct across lists: messagePool removes every copy of the last body, so a
// text shared by two lists would drop out of both at once.
const QStringList kGeneral{
    QStringLiteral("Interested in what happened across your business this week? Ask Wembra."),
    QStringLiteral("Need a quick summary before your next meeting? Ask Wembra."),
    QStringLiteral("Wondering what changed since you last checked in? Ask Wembra."),
    QStringLiteral("Need answers without searching through multiple systems? Ask Wembra."),
    QStringLiteral("What should you be paying attention to today? Ask Wembra."),
    QStringLiteral("Want a summary of your latest business activity? Ask Wembra."),
    QStringLiteral("Need a quick update on your company performance? Ask Wembra."),
    QStringLiteral("Got a meeting coming up? Let Wembra prepare you in seconds."),
    QStringLiteral("Ask Wembra what's happening across your business right now."),
};

const QStringList kFinance{
    QStringLiteral("Interested how much you're owed by customers? Ask Wembra."),
    QStringLiteral("Which invoices are overdue right now? Ask Wembra."),
    QStringLiteral("Who owes your business the most money? Ask Wembra."),
    QStringLiteral("Which customers haven't paid recently? Ask Wembra."),
    QStringLiteral("Want a snapshot of your cash flow? Ask Wembra."),
    QStringLiteral("Which products generated the most revenue recently? Ask Wembra."),
    QStringLiteral("How did this month compare to last month? Ask Wembra."),
    QStringLiteral("Looking for unusual spending patterns? Ask Wembra."),
    QStringLiteral("Which customers contribute the most revenue? Ask Wembra."),
    QStringLiteral("Need a finance update before your next meeting? Ask Wembra."),
};

const QStringList kDocumentSearch{
    QStringLiteral("Can't find that one document? Ask Wembra."),
    QStringLiteral("Need information hidden inside hundreds of files? Ask Wembra."),
    QStringLiteral("Looking for meeting notes from last month? Ask Wembra."),
    QStringLiteral("Need a quick summary of a document? Ask Wembra."),
    QStringLiteral("Trying to remember where something was saved? Ask Wembra."),
    QStringLiteral("Searching through folders manually? Wembra can help."),
    QStringLiteral("Need a policy, proposal or report quickly? Ask Wembra."),
    QStringLiteral("Ask Wembra to find information across your company documents."),
    QStringLiteral("Need answers from your stored files without opening them? Ask Wembra."),
    QStringLiteral("What documents were recently updated? Ask Wembra."),
};

const QStringList kProjectManagement{
    QStringLiteral("Want to know why a project is taking longer than expected? Ask Wembra."),
    QStringLiteral("Which tasks are currently blocked? Ask Wembra."),
    QStringLiteral("What work is overdue right now? Ask Wembra."),
    QStringLiteral("Which team members have the most assigned work? Ask Wembra."),
    QStringLiteral("Need a project summary before your next meeting? Ask Wembra."),
    QStringLiteral("Which projects are most at risk? Ask Wembra."),
    QStringLiteral("What changed across your projects this week? Ask Wembra."),
    QStringLiteral("Need a status update without chasing your team? Ask Wembra."),
    QStringLiteral("Which tasks are causing delays? Ask Wembra."),
    QStringLiteral("Ask Wembra for a quick overview of project progress."),
};

const QStringList kSalesCrm{
    QStringLiteral("Which opportunities are most likely to close soon? Ask Wembra."),
    QStringLiteral("Which deals have gone quiet recently? Ask Wembra."),
    QStringLiteral("Who's your most valuable customer? Ask Wembra."),
    QStringLiteral("Which leads need attention today? Ask Wembra."),
    QStringLiteral("Need a pipeline summary before your sales meeting? Ask Wembra."),
    QStringLiteral("Which opportunities are at risk? Ask Wembra."),
    QStringLiteral("What changed in your sales pipeline recently? Ask Wembra."),
    QStringLiteral("Which customers haven't been contacted lately? Ask Wembra."),
    QStringLiteral("Want to know where revenue is likely to come from next month? Ask Wembra."),
    QStringLiteral("Ask Wembra what's happening across your sales pipeline."),
};

const QStringList kExecutivePrompts{
    QStringLiteral("What's the biggest risk in my business right now?"),
    QStringLiteral("What's changed since I last checked?"),
    QStringLiteral("Which customers should I be speaking to today?"),
    QStringLiteral("Where am I losing the most time?"),
    QStringLiteral("What's slowing my team down?"),
    QStringLiteral("What's my biggest opportunity this month?"),
    QStringLiteral("What should I focus on today?"),
    QStringLiteral("What trends am I missing?"),
    QStringLiteral("What's performing better than expected?"),
    QStringLiteral("What's underperforming right now?"),
};

} // namespace

const QStringList& messagesOf(NotificationCategory category) {
    switch (category) {
    case NotificationCategory::general:
        return kGeneral;
    case NotificationCategory::finance:
        return kFinance;
    case NotificationCategory::documentSearch:
        return kDocumentSearch;
    case NotificationCategory::projectManagement:
        return kProjectManagement;
    case NotificationCategory::salesCrm:
        return kSalesCrm;
    case NotificationCategory::executivePrompts:
        // executivePrompts breaks out to the return after the switch, which also catches any value
        // outside the enum, so every path returns a list.
        break;
    }
    return kExecutivePrompts;
}

QStringList messagePool(const Json& sourceMap, const std::optional<QString>& lastBody) {
    QList<NotificationCategory> categories;
    // A source map that is not an object adds no topics.
    if (sourceMap.is_object()) {
        for (auto entry = sourceMap.begin(); entry != sourceMap.end(); ++entry) {
            const auto category = categoryOf(json::toQString(entry.key()));
            // A topic is added once however many of its keys are connected, in the map's iteration
            // order.
            if (category && !categories.contains(*category))
                categories.append(*category);
        }
    }
    QStringList pool;
    // The connected sources' topics weigh double.
    for (NotificationCategory category : std::as_const(categories))
        pool << messagesOf(category) << messagesOf(category);
    // For example, two finance keys and one project-management key give 20 + 20 + 9 + 10 = 59
    // entries; with no known key, the pool is the 19 general and executive texts.
    pool << messagesOf(NotificationCategory::general)
         << messagesOf(NotificationCategory::executivePrompts);
    if (lastBody && pool.size() >= 2)
        pool.removeAll(*lastBody);
    return pool;
}

} // namespace reminder_messages
