#pragma once

#include "datasources/data_source_handler.h"
#include "datasources/handler_services.h"

#include <QString>
#include <QStringList>

#include <memory>

class AuthProvider;

// Makes the connector of a source by its route key.
class DataSourceRegistry {
public:
    // Keys compare exactly (case matters); an unknown key raises InvalidArgumentError
    // "Unknown data source key: " + key.
    static std::unique_ptr<DataSourceHandler>
    create(const QString& key, AuthProvider& authProvider,
           HandlerServices services = HandlerServices::platform());

    // The route keys in the order the overview shows them.
    static const QStringList& keys();
};
