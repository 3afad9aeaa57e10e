#pragma once

#include "datasources/data_source_handler.h"

// A source whose authorization address the service supplies (asked for by the route key).
class ServiceAuthHandler : public DataSourceHandler {
protected:
    using DataSourceHandler::DataSourceHandler;

    QCoro::Task<QUrl> authorizationAddress(QString tenantUuid) override;
};
