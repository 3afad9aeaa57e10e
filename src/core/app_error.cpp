#include "core/app_error.h"

const char* AppError::what() const noexcept {
    m_what = text().toStdString();
    return m_what.c_str();
}
