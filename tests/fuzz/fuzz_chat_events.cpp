// The chat socket's events, one frame a line, through what the conversation state runs on each
// frame: the JSON reading, the chart readers of "dash" events, the streamed text's display
// form after every change and the finished answer's normalised text. (The state itself reads
// frames only from its own socket; there is no way in without a network.)
//
// Every failure must be the program's own error: any other exception escapes and is reported.

#include "core/app_error.h"
#include "core/dashboard_chart_tile.h"
#include "core/json.h"
#include "fuzz_support.h"
#include "markdown/markdown_utils.h"

#include <QStringList>

namespace {

struct Answer {
    QString buffer;
    std::optional<QString> status;
    QList<DashboardChartTile> charts;
    QStringList chartEvents;
};

// The display text hides at most an unfinished table at the end: it is the buffer, a prefix
// of it, or a prefix followed by the marker.
void checkDisplayText(const QString& buffer) {
    const QString raw = markdown_utils::_rawDisplayStreamText(buffer);
    const QString tail = QStringLiteral("\n\n") + markdown_utils::kTableMarker;
    const bool fits = raw == markdown_utils::kTableMarker || buffer.startsWith(raw) ||
                      (raw.endsWith(tail) && buffer.startsWith(raw.chopped(tail.size())));
    fuzz::require(fits, "display text is no cut of the buffer", raw);
    markdown_utils::displayStreamText(buffer);
}

void apply(Answer& answer, const QString& frame) {
    const Json event = json::parse(frame);
    json::requireObject(event);
    const QString name = json::optionalText(event, "event").value_or(QString());
    const QString text = json::optionalText(event, "text").value_or(QString());
    if (name == u"stream_start") {
        answer.buffer.clear();
        answer.status = text;
    } else if (name == u"tool") {
        answer.status = text;
    } else if (name == u"dash") {
        answer.status = QStringLiteral("generating chart");
        answer.charts.append(jsonChartsToGraph(event));
        answer.chartEvents.append(frame);
    } else if (name == u"delta") {
        answer.status.reset();
        answer.buffer += text;
    } else if (name == u"done") {
        json::optionalText(event, "assistant_message_id");
        markdown_utils::normaliseMarkdown(answer.buffer);
        answer = {};
    } else if (name == u"error") {
        answer.status.reset();
    } else {
        throw DataError(QStringLiteral("Unknown event: ") + name);
    }
    checkDisplayText(answer.buffer);
}

} // namespace

WEMBRA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Answer answer;
    for (const QString& frame : fuzz::text(data, size).split(u'\n')) {
        try {
            apply(answer, frame);
        } catch (const AppError&) {
            // An invalid event: reported and ignored, later events still apply.
        }
    }
    return 0;
}
