#include "core/http_transport.h"

#include "core/api_settings.h"
#include "core/app_error.h"
#include "core/one_shot_body.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>

#include <qcoronetworkreply.h>

#include <memory>

namespace {

// The service is stateless to the client: cookies it sets are never sent back.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QPointer<QNetworkAccessManager>& managerSlot() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// The manager runs its HTTP work on a thread of its own, which only its destructor stops: it
// goes while the application still stands, or that thread meets the application's teardown
// (and crashes or hangs the exit). A request still under way then is abandoned as it stands:
// resumed, its caller would act on a failure that is only the exit's (a sign-in dropped), so
// its reply is kept, silent, and its waiting caller with it.
void dropNetworkManager() {
    QNetworkAccessManager* manager = managerSlot().data();
    if (!manager)
        return;
    static auto* abandoned = new QList<QNetworkReply*>;
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
        reply->blockSignals(true);
        reply->setParent(nullptr);
        abandoned->append(reply);
    }
    delete manager;
}

QNetworkAccessManager& networkManager() {
    QPointer<QNetworkAccessManager>& manager = managerSlot();
    if (!manager) {
        manager = new QNetworkAccessManager();
        manager->setCookieJar(new NoCookieJar(manager));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        qAddPostRoutine(dropNetworkManager);
    }
    return *manager;
}

constexpr int kMaxRedirects = 5;

int underWay = 0;

// Counts one request for as long as its frame lives, however it ends.
struct UnderWay {
    UnderWay() { ++underWay; }
    ~UnderWay() { --underWay; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};

std::chrono::milliseconds& currentTransferTimeout() {
    static std::chrono::milliseconds timeout = kTransferTimeout;
    return timeout;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// A "." or ".." segment, also percent-encoded: the address would name another place than its
// text says once something on the way resolves it.
bool hasDotSegment(const QString& path) {
    qsizetype end = 0;
    while (end < path.size() && path[end] != QLatin1Char('?') && path[end] != QLatin1Char('#'))
        ++end;
    for (const QString& segment : path.left(end).split(QLatin1Char('/'))) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

[[noreturn]] void refuseAddress(const QString& path) {
    throw DataError(
        QStringLiteral("Refused request address: the path \"%1\" leaves the service").arg(path));
}

// The base address followed directly by the path (and the query), checked to stay on the
// configured service's scheme, host and port.
QUrl requestUrl(const ApiRequest& request) {
    const QString& path = request.path;
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) ||
        hasDotSegment(path))
        refuseAddress(path);
    const QString& base = ApiSettings::current().baseUrl;
    QByteArray address = base.toUtf8() + path.toUtf8();
    if (!request.query.empty())
        address += '?' + encodeQuery(request.query);
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid() || !sameOrigin(url, QUrl(base, QUrl::StrictMode)))
        refuseAddress(path);
    return url;
}

// Qt reports a failing status as one of these errors. Any other error means the exchange itself
// broke, also after the status line (a body cut off short of its length, a reset).
bool isStatusError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:     // 400, 418
    case QNetworkReply::AuthenticationRequiredError:       // 401
    case QNetworkReply::ContentAccessDenied:               // 403
    case QNetworkReply::ContentNotFoundError:              // 404
    case QNetworkReply::ContentOperationNotPermittedError: // 405
    case QNetworkReply::ProxyAuthenticationRequiredError:  // 407
    case QNetworkReply::ContentConflictError:              // 409
    case QNetworkReply::ContentGoneError:                  // 410
    case QNetworkReply::UnknownContentError:               // other 4xx
    case QNetworkReply::InternalServerError:               // 500
    case QNetworkReply::OperationNotImplementedError:      // 501
    case QNetworkReply::ServiceUnavailableError:           // 503
    case QNetworkReply::UnknownServerError:                // other 5xx
        return true;
    default:
        return false;
    }
}

// Stops reading an answer as soon as it is known to pass the size limit: by its announced
// length, or by what has arrived (an answer without a length, or one that lies about it).
void limitAnswerSize(QNetworkReply* reply, std::shared_ptr<bool> tooLarge) {
    const auto check = [reply, tooLarge] {
        if (*tooLarge)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((length.isValid() && length.toLongLong() > answerLimit()) ||
            reply->bytesAvailable() > answerLimit()) {
            *tooLarge = true;
            // Not from inside the reply's own signal: aborting finishes the reply at once.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

QString transportFailureText(const QNetworkReply& reply) {
    // The network layer would have sent a request that changes data a second time.
    if (reply.error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("The connection to the service broke before it answered; the "
                              "request was not sent again, as it changes data");
    // Nothing else aborts a reply: a cancelled one is the transfer time-out's doing.
    if (reply.error() == QNetworkReply::OperationCanceledError ||
        reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("Request timed out: the service sent nothing for %1 seconds")
            .arg(double(transferTimeout().count()) / 1000.0);
    return reply.errorString();
}

// The body of a request that changes data, with its Content-Type set on the request.
std::unique_ptr<OneShotBody> bodyOf(const ApiRequest& request, QNetworkRequest& netRequest) {
    if (const auto* fields = std::get_if<FormFields>(&request.body)) {
        netRequest.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        return std::make_unique<OneShotBody>(encodeForm(*fields));
    }
    if (const auto* object = std::get_if<Json>(&request.body))
        return std::make_unique<OneShotBody>(json::serialize(*object));
    if (const auto* upload = std::get_if<MultipartFile>(&request.body)) {
        auto file = std::make_unique<QFile>(upload->path);
        if (!file->open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("FileSystemException: Cannot open file, path = '%1'")
                                .arg(upload->path));
        const QByteArray boundary =
            "wembra-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
            QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        netRequest.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        const QString fileName = QFileInfo(upload->path).fileName();
        QByteArray head =
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=" +
            quoteMultipartFileName(fileName) + "\r\nContent-Type: application/octet-stream\r\n\r\n";
        return std::make_unique<OneShotBody>(std::move(head), std::move(file),
                                             "\r\n--" + boundary + "--\r\n");
    }
    // No body: an empty one, so that this request cannot go out twice either. It sets no
    // Content-Type.
    return std::make_unique<OneShotBody>(QByteArray());
}

QNetworkReply* sendOnce(const QUrl& url, const ApiRequest& request) {
    QNetworkRequest netRequest(url);
    netRequest.setTransferTimeout(int(transferTimeout().count()));
    for (const auto& [name, value] : headersFor(request.headerSet, request.token))
        netRequest.setRawHeader(name, value);

    QNetworkAccessManager& nam = networkManager();
    // A read may go out again; no body is sent with one (and none lets Qt invent no
    // Content-Type).
    if (request.method == "GET" && std::holds_alternative<std::monostate>(request.body))
        return nam.sendCustomRequest(netRequest, request.method);
    std::unique_ptr<OneShotBody> body = bodyOf(request, netRequest);
    netRequest.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    QNetworkReply* reply = nam.sendCustomRequest(netRequest, request.method, body.get());
    body.release()->setParent(reply);
    return reply;
}

} // namespace

QCoro::Task<ApiResponse> performRequest(ApiRequest request) {
    const UnderWay counted;
    // Builds the body first so that a form field without a value fails before any traffic.
    if (const auto* fields = std::get_if<FormFields>(&request.body))
        (void)encodeForm(*fields);

    QUrl url = requestUrl(request);
    for (int redirects = 0;; ++redirects) {
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
            sendOnce(url, request), [](QNetworkReply* r) { r->deleteLater(); });
        const auto tooLarge = std::make_shared<bool>(false);
        limitAnswerSize(reply.get(), tooLarge);
        co_await qCoro(reply.get()).waitForFinished();

        if (*tooLarge)
            throw TransportError(answerTooLargeText());
        if (reply->error() != QNetworkReply::NoError && !isStatusError(reply->error()))
            throw TransportError(transportFailureText(*reply));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            throw TransportError(reply->errorString());

        ApiResponse response{status.toInt(), reply->rawHeaderPairs(), reply->readAll()};
        const QUrl target =
            url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        const bool redirect =
            response.status >= 300 && response.status < 400 && reply->hasRawHeader("Location");
        if (!redirect || request.method != "GET" || !sameOrigin(url, target))
            co_return response;
        if (redirects == kMaxRedirects)
            throw TransportError(QStringLiteral("Redirect loop detected"));
        url = target;
    }
}

namespace {
qint64& currentAnswerLimit() {
    static qint64 limit = kMaxAnswerBytes;
    return limit;
}
} // namespace

qint64 answerLimit() {
    return currentAnswerLimit();
}

QString answerTooLargeText() {
    const qint64 limit = answerLimit();
    return limit >= 1024 * 1024
               ? QStringLiteral("The service's answer is larger than %1 MB and was not read")
                     .arg(limit / (1024 * 1024))
               : QStringLiteral("The service's answer is larger than %1 bytes and was not read")
                     .arg(limit);
}

ScopedAnswerLimit::ScopedAnswerLimit(qint64 bytes)
    : m_previous(currentAnswerLimit()) {
    currentAnswerLimit() = bytes;
}

ScopedAnswerLimit::~ScopedAnswerLimit() {
    currentAnswerLimit() = m_previous;
}

int requestsUnderWay() {
    return underWay;
}

std::chrono::milliseconds transferTimeout() {
    return currentTransferTimeout();
}

ScopedTransferTimeout::ScopedTransferTimeout(std::chrono::milliseconds timeout)
    : m_previous(currentTransferTimeout()) {
    currentTransferTimeout() = timeout;
}

ScopedTransferTimeout::~ScopedTransferTimeout() {
    currentTransferTimeout() = m_previous;
}
