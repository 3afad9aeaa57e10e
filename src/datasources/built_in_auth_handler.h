#pragma once

#include "datasources/data_source_handler.h"

// A source whose authorization address is built into the client from settings.
class BuiltInAuthHandler : public DataSourceHandler {
protected:
    using DataSourceHandler::DataSourceHandler;

    // The provider's address without the state.
    virtual QString builtInAddress(const OAuthSettings& settings) const = 0;
    QCoro::Task<QUrl> authorizationAddress(QString tenantUuid) override;
};
