/*
 * Gives AppError its std::exception text and sorts a captured failure into those a screen reports
 * and those only logged.
 */
#include "core/app_error.h"

#include <cstdio>

const char* AppError::what() const noexcept {
    // Kept in a member so the returned pointer outlives this call.
    m_what = text().toStdString();
    return m_what.c_str();
}

bool isServiceOrConnectionFailure(const std::exception_ptr& failure, const char* context) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException&) {
        return true;
    } catch (const TransportError&) {
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", context, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s\n", context);
    }
    return false;
}
