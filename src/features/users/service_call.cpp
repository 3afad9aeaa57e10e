/*
 * Runs a service call as a coroutine and sorts how it ended into a Result, and opens the retry
 * notice that a page keeps when its data could not be fetched.
 */
#include "features/users/service_call.h"

#include "components/custom_popup_dialog.h"
#include "components/page_notice.h"
#include "core/app_error.h"

namespace service_call {

QCoro::Task<Result> run(std::function<QCoro::Task<>()> call, const char* context) {
    Result result = Result::done;
    try {
        co_await call();
    } catch (...) {
        // Every exception lands here; isServiceOrConnectionFailure, given the context, chooses
        // between failed and unexpected.
        result = isServiceOrConnectionFailure(std::current_exception(), context)
                     ? Result::failed
                     : Result::unexpected;
    }
    co_return result;
}

void showFetchFailure(QWidget* page, const QString& text, const QString& title,
                      std::function<void()> retry) {
    page_notice::keep(page, CustomPopupDialog::open(page, text, title, QStringLiteral("Close"),
                                                    QStringLiteral("Try Again"), std::move(retry)));
}

} // namespace service_call
