#pragma once

#include <QByteArray>
#include <QString>

// The connection settings of the REST client. The program uses the build-time values; tests
// point the client at their fake service with ScopedApiSettings.
struct ApiSettings {
    QString baseUrl;
    QByteArray apiToken;
    QByteArray executeLevel;
    QByteArray requestKey;

    static ApiSettings fromBuild();
    static const ApiSettings& current();
};

// Replaces the current settings for its lifetime.
class ScopedApiSettings {
public:
    explicit ScopedApiSettings(ApiSettings settings);
    ~ScopedApiSettings();
    ScopedApiSettings(const ScopedApiSettings&) = delete;
    ScopedApiSettings& operator=(const ScopedApiSettings&) = delete;

private:
    ApiSettings m_previous;
};
