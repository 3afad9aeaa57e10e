#pragma once

#include "markdown/byte_lru.h"
#include "markdown/math_typesetter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// Typesets TeX off the interface thread (see MathTypesetter) and keeps what it drew: SVGs by TeX
// text, images by TeX, size and colour, each cache bounded by bytes (least recently used go
// first). A formula that is neither cached nor known to fail is queued and reported through
// formulasReady once drawn or failed. Formulas that are too long, too large or too slow to
// typeset fail: they are shown as their source.
class MathRenderer : public QObject {
    Q_OBJECT

public:
    enum class Status { ready, pending, failed };
    struct Lookup {
        Status status = Status::failed;
        QString key;
        QSizeF size; // logical pixels, when ready
    };

    static constexpr qsizetype kMaxTexLength = 1000;
    // The largest formula drawn, in logical pixels: a few screens of the text's width.
    static constexpr qreal kMaxWidth = 2048;
    static constexpr qreal kMaxHeight = 2400;
    static constexpr qreal kMaxArea = 708.0 * 2400.0;

    static MathRenderer& instance();

    explicit MathRenderer(QObject* parent = nullptr);
    ~MathRenderer() override;

    // Starts the typesetter now rather than on the first formula: for the program, once it is
    // idle after start-up.
    void startInBackground();
    // Whether the typesetter has been started (no formula, no typesetter).
    bool engineStarted() const { return m_started; }

    // The formula's state; queues it when it is neither cached nor queued.
    Lookup lookup(const QString& tex, bool display, const QFont& font, const QColor& color);
    // The drawn formula; the null image (and the formula queued again) when the cache has let
    // it go since.
    QImage image(const QString& tex, bool display, const QFont& font, const QColor& color);
    static QString key(const QString& tex, bool display, const QFont& font, const QColor& color);

    void setTimeBudget(std::chrono::milliseconds budget);
    void setCacheLimits(qsizetype svgBytes, qsizetype imageBytes);
    // Formulas queued and not yet reported.
    qsizetype queuedCount() const { return m_queued.size(); }
    qsizetype cachedBytes() const { return m_svgs.bytes() + m_images.bytes(); }

signals:
    // Formulas queued before have been drawn or have failed (their keys).
    void formulasReady(const QStringList& keys);

private:
    void receive(MathTypesetter::Result result); // on the typesetter's thread
    void drain();
    void shutDown();

    ByteLru<std::optional<QString>> m_svgs;                 // by kind and TeX
    ByteLru<std::optional<MathTypesetter::Image>> m_images; // by key()
    QSet<QString> m_queued;
    bool m_started = false;
    std::mutex m_doneMutex;
    QList<MathTypesetter::Result> m_done; // handed over by the typesetter's thread
    std::unique_ptr<MathTypesetter> m_typesetter;
};
