/*
 * Sends the chosen files to the service's SharePoint cache from an object parented to the window,
 * so it outlives the page that started it. start() creates the object and runs run() detached.
 * run() collects a failure text from an error or a refused answer. Then, if the object still
 * exists, it shows the popup, emits finished and deletes itself.
 */
#include "features/settings/sources_setup/sharepoint/cache_submission.h"

#include "components/custom_popup_dialog.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "features/settings/sources_setup/entry_fields.h"

#include <QPointer>
#include <QWidget>

namespace {

// What the service said when it refused the files.
QString refusalText(const Json& answer) {
    for (const char* key : {"server_message", "message", "error"}) {
        if (const auto text = entry_fields::text(answer, key); text && !text->isEmpty())
            return *text;
    }
    return QStringLiteral("The service did not accept the files.");
}

} // namespace

CacheSubmission::CacheSubmission(QWidget* window)
    : QObject(window)
    , m_window(window) {}

CacheSubmission* CacheSubmission::start(QWidget* window, QString token, Json files) {
    auto* submission = new CacheSubmission(window);
    startDetached(submission->run(std::move(token), std::move(files)),
                  "Adding files to the cache failed");
    return submission;
}

QCoro::Task<> CacheSubmission::run(QString token, Json files) {
    // Deleting the window deletes this child during the await, and this pointer shows whether that
    // happened.
    const QPointer<CacheSubmission> self(this);
    std::optional<QString> failure;
    try {
        const Json answer =
            co_await wembra_ai_handler::addFilesToSharepointCache(token, std::move(files));
        // A missing code counts as 200, which means the files were accepted.
        if (answer.value("code", 200) != 200)
            failure = refusalText(answer);
    } catch (const AppError& e) {
        failure = e.text();
    }
    if (!self)
        co_return;
    if (failure && m_window)
        CustomPopupDialog::show(m_window, *failure, kFailedTitle);
    emit finished(!failure);
    deleteLater();
}
