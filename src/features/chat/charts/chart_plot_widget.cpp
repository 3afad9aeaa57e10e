/*
 * Draws a bar or line chart with a dashed grid, value labels on the left and x labels below. It
 * marks the hovered point with a larger dot or a lighter bar and a tooltip, and animates from old
 * values to new ones. Everything independent of hover is painted into a cached device-resolution
 * image. That image is rebuilt only when an animation step, new points or a resize mark it stale,
 * or when its size or ratio changes. paintEvent copies it, then draws the hover mark on top. When
 * points outnumber device pixel columns, lines and bars are written column by column into the
 * image, and dots are stamped from prepared images.
 */
#include "features/chat/charts/chart_plot_widget.h"

#include "components/pixel_math.h"
#include "core/plain_tool_tip.h"
#include "theme/dark_theme.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace chart_scale;

namespace {

constexpr double kTopPadding = 10;
constexpr double kRightPadding = 12;
constexpr double kValueLabelGap = 6;
constexpr double kBarWidth = 18;
constexpr double kBarRadius = 4;
constexpr double kLineWidth = 3;
constexpr double kDotRadius = 3.5;
constexpr double kDotOutline = 1.5;
// The hovered point's dot is this much larger.
constexpr double kHoverGrowth = 1.5;
constexpr double kSmoothness = 0.15;
// Dates are short; this only stops a stray long one from running across the chart.
constexpr double kDateLabelMaxWidth = 90;

// White at the given percent of opacity; for example, white(12) has alpha 0.12.
QColor white(int percent) {
    QColor c(Qt::white);
    c.setAlphaF(percent / 100.0);
    return c;
}

// The lines of a label: wrapped into `width` when it wraps, at most `maxLines`, the last one cut
// with an ellipsis when text is left over.
QStringList labelLines(const QString& text, const QFont& font, double width, int maxLines,
                       bool wraps) {
    const QFontMetricsF metrics(font);
    QStringList lines;
    // Without wrapping, each newline-separated part is a line. When parts are left over past
    // maxLines, an ellipsis is appended to the last kept line before eliding, so the cut shows
    // even when that line fits. For example, "a\nb\nc" with maxLines 2 gives "a" and "b…".
    if (!wraps) {
        const QStringList parts = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size() && lines.size() < maxLines; ++i) {
            const bool last = lines.size() == maxLines - 1 && i + 1 < parts.size();
            lines.append(metrics.elidedText(last ? parts[i] + QStringLiteral("\u2026") : parts[i],
                                            Qt::ElideRight, width));
        }
        return lines;
    }
    // Wrapping breaks at word boundaries, or anywhere when a word does not fit. `consumed` ends up
    // at the end of the last line laid out.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString piece = text.mid(line.textStart(), line.textLength());
        consumed = line.textStart() + line.textLength();
        lines.append(piece.trimmed());
    }
    layout.endLayout();
    // Text beyond maxLines is joined onto the last line and elided to the width. simplified()
    // folds newlines and runs of spaces into single spaces first.
    if (consumed < text.size() && !lines.isEmpty()) {
        const QString rest = lines.last() + text.mid(consumed);
        lines.last() = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
    }
    return lines;
}

// One label per point, worked out once for each set of points.
QList<XAxisLabel> labelsOf(const QList<DashboardChartPoint>& points, ChartKind kind) {
    QList<XAxisLabel> labels;
    labels.reserve(points.size());
    for (int i = 0; i < points.size(); ++i)
        labels.append(xAxisLabel(points, i, kind));
    return labels;
}

// What a point's tooltip says: its x (as many lines as it has) over its value.
QStringList tooltipLines(const DashboardChartPoint& point) {
    // The x text may hold newlines, and each becomes its own tooltip line; the formatted value is
    // always the last line.
    return (point.x + QLatin1Char('\n') + formatTooltipValue(point.y)).split(QLatin1Char('\n'));
}

// A premultiplied colour scaled by an alpha of 0 to 255.
QRgb scaled(QRgb colour, int alpha) {
    return qRgba(byteMul(qRed(colour), alpha), byteMul(qGreen(colour), alpha),
                 byteMul(qBlue(colour), alpha), byteMul(qAlpha(colour), alpha));
}

// A premultiplied colour laid over one column of device pixels from `top` to `bottom`, the
// pixels at the ends in the part they are covered, inside the rows `rows`. Thousands of thin
// fills through the painter cost far more than their pixels; these are written directly.
void blendColumn(QImage& image, int x, double top, double bottom, QRgb colour,
                 std::pair<int, int> rows) {
    // Clipped to the allowed rows. A column outside the image, or an empty span, writes nothing.
    top = std::max(top, double(rows.first));
    bottom = std::min(bottom, double(rows.second));
    if (x < 0 || x >= image.width() || !(bottom > top))
        return;
    // Rows at either end are blended in proportion to how much they are covered. For example, top
    // 10.25 and bottom 12.5 give row 10 cover 0.75, row 11 full and row 12 cover 0.5.
    for (int y = int(std::floor(top)); y < int(std::ceil(bottom)); ++y) {
        const double cover = std::min(bottom, y + 1.0) - std::max(top, double(y));
        const QRgb source = cover >= 1 ? colour : scaled(colour, int(cover * 255 + 0.5));
        QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        // Source-over for premultiplied colours: the source plus the existing pixel scaled by what
        // the source leaves uncovered.
        pixel = source + scaled(pixel, 255 - qAlpha(source));
    }
}

// What covers each device pixel column of a run, from `first` to before `end`: the highest top
// and the lowest bottom of the bars that reach into it. Dense bars overlap into solid columns,
// each drawn once from its cover; a column nothing reaches is left empty (top above bottom).
struct ColumnCover {
    // Tops start at +infinity and bottoms at −infinity, so a column no bar reaches keeps top above
    // bottom and is skipped by blendColumn.
    ColumnCover(int first, int end, qreal ratio)
        : first(first)
        , ratio(ratio)
        , tops(size_t(std::max(0, end - first)), std::numeric_limits<double>::infinity())
        , bottoms(tops.size(), -std::numeric_limits<double>::infinity()) {}

    void add(const QRectF& bar) {
        // The bar's device-pixel columns, limited to the run. For example, left 10.3 and right
        // 11.2 at ratio 2 give columns 20 to 22. Tops and bottoms stay in logical units; callers
        // multiply them by the ratio.
        const int from = std::max(first, int(std::floor(bar.left() * ratio)));
        const int to = std::min(first + int(tops.size()), int(std::ceil(bar.right() * ratio)));
        for (int c = from; c < to; ++c) {
            tops[size_t(c - first)] = std::min(tops[size_t(c - first)], bar.top());
            bottoms[size_t(c - first)] = std::max(bottoms[size_t(c - first)], bar.bottom());
        }
    }

    int first;
    qreal ratio;
    std::vector<double> tops;
    std::vector<double> bottoms;
};

QFont tooltipFont() {
    QFont font = darkTheme().text.bodySmall;
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The value range and labels come from the first points. The animation runs 0 to 1 linearly, and
// each step stores the progress and marks the layer stale.
ChartPlotWidget::ChartPlotWidget(ChartKind kind, QList<DashboardChartPoint> points, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_points(std::move(points))
    , m_range(valueRange(m_points))
    , m_labels(labelsOf(m_points, kind))
    , m_animation(new QVariantAnimation(this)) {
    setMouseTracking(true);
    // The layer fills the whole widget: nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation->setDuration(kAnimationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        forgetLayer();
        update();
    });
}

// Captures the values and range on screen now, mid-animation included, so the new animation starts
// from where the chart stands. Points beyond the old count have no starting value and appear at
// their final value.
void ChartPlotWidget::setPoints(QList<DashboardChartPoint> points) {
    QList<double> shown;
    for (int i = 0; i < m_points.size(); ++i)
        shown.append(shownValue(i));
    m_fromRange = shownRange();
    m_fromValues = shown;
    m_points = std::move(points);
    m_range = valueRange(m_points);
    m_labels = labelsOf(m_points, m_kind);
    // The cached label lines and the hovered index belong to the old points.
    m_lines.clear();
    m_hovered.reset();
    m_animation->stop();
    // A hidden widget jumps straight to the final values.
    if (isVisible()) {
        m_progress = 0;
        m_animation->start();
    } else {
        m_progress = 1; // nobody sees the change: no animation runs
    }
    forgetLayer();
    update();
}

bool ChartPlotWidget::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

double ChartPlotWidget::shownValue(int index) const {
    const double to = m_points[index].y;
    if (m_progress >= 1 || index >= m_fromValues.size())
        return to;
    // std::lerp: no difference that could overflow between values of opposite signs.
    return std::lerp(m_fromValues[index], to, m_progress);
}

// The axis bounds are interpolated as well, so the scale moves together with the values.
ValueRange ChartPlotWidget::shownRange() const {
    const ValueRange& to = m_range;
    if (m_progress >= 1)
        return to;
    return {std::lerp(m_fromRange.lo, to.lo, m_progress),
            std::lerp(m_fromRange.hi, to.hi, m_progress)};
}

// Each side is at least 1, so the divisions by plot width and height stay defined on a tiny
// widget.
QRectF ChartPlotWidget::plotRect() const {
    return QRectF(kLeftReserved, kTopPadding,
                  std::max(1.0, width() - kLeftReserved - kRightPadding),
                  std::max(1.0, height() - kTopPadding - kBottomReserved - kLabelOverflow));
}

double ChartPlotWidget::yToPixel(double value) const {
    const QRectF plot = plotRect();
    return plot.bottom() - positionInRange(shownRange(), value) * plot.height();
}

double ChartPlotWidget::barWidthSlot() const {
    // With no points the whole width counts as one slot, which avoids dividing by zero.
    return m_points.isEmpty() ? plotRect().width() : plotRect().width() / m_points.size();
}

bool ChartPlotWidget::isDense() const {
    // For example, 1000 points in a 400-wide plot at ratio 2 meet only 800 device columns, so the
    // chart is dense.
    return m_points.size() > plotRect().width() * devicePixelRatioF();
}

QPointF ChartPlotWidget::pointPosition(int index) const {
    const QRectF plot = plotRect();
    double x;
    // Bars are centred in equal slots. A lone line point stands mid-plot. Otherwise the first and
    // last points sit on the plot's edges; for example, 5 points over a width of 400 stand 100
    // apart.
    if (m_kind == ChartKind::bar)
        x = plot.left() + (index + 0.5) * barWidthSlot();
    else if (m_points.size() <= 1)
        x = plot.center().x();
    else
        x = plot.left() + index * plot.width() / (m_points.size() - 1);
    return {x, yToPixel(shownValue(index))};
}

QStringList ChartPlotWidget::labelLinesOf(int index) const {
    // The cache of wrapped lines per index holds for one slot width, and a new slot width empties
    // it. The members are written from a const method.
    const double slot = slotWidth(width(), int(m_points.size()));
    if (slot != m_linesSlot) {
        m_lines.clear();
        m_linesSlot = slot;
    }
    auto it = m_lines.constFind(index);
    if (it != m_lines.constEnd())
        return *it;
    const XAxisLabel& label = m_labels[index];
    const QFont& font = darkTheme().text.bodySmall;
    // Date labels take their own text width, capped at kDateLabelMaxWidth; other labels take the
    // whole slot.
    const double width =
        label.isDate
            ? std::min(kDateLabelMaxWidth, QFontMetricsF(font).horizontalAdvance(label.text) + 2)
            : slot;
    return *m_lines.insert(index, labelLines(label.text, font, width, label.maxLines, label.wraps));
}

// The box is centred on the point's x and sits offsetBelowAxis under the plot. A date label is one
// line high; other labels are as high as their wrapped lines, with a minimum of one.
QRectF ChartPlotWidget::labelBox(int index) const {
    if (index < 0 || index >= m_labels.size())
        return {};
    const XAxisLabel& label = m_labels[index];
    const double slot = slotWidth(width(), int(m_points.size()));
    const QFontMetricsF metrics(darkTheme().text.bodySmall);
    const double x = pointPosition(index).x();
    const double top = plotRect().bottom() + label.offsetBelowAxis;
    if (label.isDate) {
        const double w = std::min(kDateLabelMaxWidth, metrics.horizontalAdvance(label.text) + 2);
        return QRectF(x - w / 2, top, w, metrics.height());
    }
    const QStringList lines = labelLinesOf(index);
    return QRectF(x - slot / 2, top, slot, metrics.height() * std::max<qsizetype>(1, lines.size()));
}

std::optional<int> ChartPlotWidget::hitTest(const QPointF& position) const {
    const QRectF plot = plotRect();
    // The plot is widened by a dot's radius, so dots on its edges still respond.
    if (m_points.isEmpty() ||
        !plot.adjusted(-kDotRadius, -kDotRadius, kDotRadius, kDotRadius).contains(position))
        return std::nullopt;
    if (m_kind == ChartKind::bar) {
        // Clamped because that margin lets x fall outside the outer slots.
        const int index = int((position.x() - plot.left()) / barWidthSlot());
        return std::clamp(index, 0, int(m_points.size()) - 1);
    }
    // The line chart follows the pointer along the horizontal axis, to the nearest point: the
    // points stand evenly spaced, so that is the nearest whole step.
    return nearestIndex(position.x());
}

int ChartPlotWidget::nearestIndex(double x) const {
    const int last = int(m_points.size()) - 1;
    // Zero or one point gives index 0.
    if (last <= 0)
        return 0;
    const QRectF plot = plotRect();
    // For example, 5 line points over a plot 400 wide from x = 60 give a step of 100; x = 170
    // gives (170 − 60) / 100 = 1.1, which rounds to 1.
    const double step = m_kind == ChartKind::bar ? barWidthSlot() : plot.width() / double(last);
    const double first = m_kind == ChartKind::bar ? plot.left() + step / 2 : plot.left();
    const double index = std::round((x - first) / step);
    return int(std::clamp(index, 0.0, double(last)));
}

bool ChartPlotWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Only the labels that can reach the pointer: those standing within a label's width
        // (turned, a little more) of it.
        const double reach =
            std::max(slotWidth(width(), int(m_points.size())), kDateLabelMaxWidth) +
            QFontMetricsF(darkTheme().text.bodySmall).height();
        // With no points, `to` is −1 and the loop does not run.
        const int from = m_points.isEmpty() ? 0 : nearestIndex(help->pos().x() - reach);
        const int to = m_points.isEmpty() ? -1 : nearestIndex(help->pos().x() + reach);
        for (int i = from; i <= to; ++i) {
            const XAxisLabel& label = m_labels[i];
            if (!label.tooltip)
                continue;
            // Turns the box about its centre by the label's rotation, as paintAxisLabels draws it,
            // so the pointer is tested against the tilted text.
            QTransform turn;
            const QRectF box = labelBox(i);
            turn.translate(box.center().x(), box.center().y());
            turn.rotate(label.rotation);
            turn.translate(-box.center().x(), -box.center().y());
            if (turn.map(QPolygonF(box)).containsPoint(help->pos(), Qt::OddEvenFill)) {
                QToolTip::showText(help->globalPos(), plainToolTip(*label.tooltip), this);
                return true;
            }
        }
        // Over no label that carries a tooltip, any tooltip already shown is hidden.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void ChartPlotWidget::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<int> hovered = hitTest(event->position());
    // Only the old and new hover areas are repainted; the layer stays as it is.
    if (hovered != m_hovered) {
        // Only the old and the new mark and tooltip change; the layer stays.
        if (m_hovered)
            update(hoverArea(*m_hovered));
        m_hovered = hovered;
        if (m_hovered)
            update(hoverArea(*m_hovered));
    }
    QWidget::mouseMoveEvent(event);
}

void ChartPlotWidget::leaveEvent(QEvent* event) {
    if (m_hovered)
        update(hoverArea(*m_hovered));
    m_hovered.reset();
    QWidget::leaveEvent(event);
}

void ChartPlotWidget::resizeEvent(QResizeEvent* event) {
    // The layer's size depends on the widget's size, so it is rebuilt at the next paint.
    forgetLayer();
    QWidget::resizeEvent(event);
}

void ChartPlotWidget::forgetLayer() {
    m_layerStale = true;
}

const QImage& ChartPlotWidget::layer() {
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * ratio).toSize();
    // Reused only when it is current and matches both the device size and the pixel ratio. The
    // image is reallocated only when the size differs; otherwise the fill below overwrites it.
    if (!m_layerStale && m_layer.size() == size && m_layer.devicePixelRatio() == ratio)
        return m_layer;
    if (m_layer.size() != size)
        m_layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(ratio);
    const bool dense = isDense();
    // Line positions are worked out once and shared by the normal and dense line painters.
    QList<QPointF> positions;
    if (m_kind == ChartKind::line) {
        positions.reserve(m_points.size());
        for (int i = 0; i < m_points.size(); ++i)
            positions.append(pointPosition(i));
    }
    {
        QPainter p(&m_layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), darkTheme().colors.secondary);
        const ValueRange range = shownRange();
        // The tick step comes from the target range rather than the animated one, so the tick
        // spacing stays fixed while the ticks slide.
        const double step = _computeYInterval(m_range.lo, m_range.hi);
        paintGrid(p, range, step);
        paintValueLabels(p, range, step);
        paintAxisLabels(p);
        if (!dense && m_kind == ChartKind::line)
            paintLine(p, positions);
        else if (!dense)
            paintBars(p);
    }
    if (dense && m_kind == ChartKind::line)
        paintDenseLine(positions);
    else if (dense)
        paintDenseBars();
    m_layerStale = false;
    return m_layer;
}

void ChartPlotWidget::paintEvent(QPaintEvent*) {
    const QImage& still = layer();
    QPainter p(this);
    // The layer is opaque: copied, not blended.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), still);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The hover mark is drawn only while its index is within the points.
    if (m_hovered && *m_hovered < m_points.size()) {
        p.setRenderHint(QPainter::Antialiasing);
        paintHoverMark(p, *m_hovered);
        paintTooltip(p, *m_hovered);
    }
}

void ChartPlotWidget::paintGrid(QPainter& p, const ValueRange& range, double step) const {
    const QRectF plot = plotRect();
    // The lines stand on whole pixels: drawn without antialiasing they cover the same pixels,
    // for less.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen grid(white(12), 1, Qt::DashLine);
    grid.setDashPattern({6, 4});
    p.setPen(grid);
    for (double tick : yAxisTicks(range, step)) {
        // Rounded to a pixel plus 0.5, so a 1-wide line fills exactly one row without
        // antialiasing.
        const double y = std::round(yToPixel(tick)) + 0.5;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    // One line per pixel column however many points share it. The lines are all alike: one is
    // drawn, then copied into each column, which costs a fraction of stroking a dashed line.
    QList<double> columns;
    // Points rounding to the same x share one line. Comparing with the last column is enough
    // because x rises with the index.
    const auto addColumn = [&](double at) {
        const double x = std::round(at);
        if (columns.isEmpty() || columns.last() != x)
            columns.append(x);
    };
    if (m_kind == ChartKind::line) {
        for (int i = 0; i < m_points.size(); ++i)
            addColumn(pointPosition(i).x());
    } else {
        // For bars, the lines fall between slots. They start at the first boundary, so none lies
        // on the plot's left edge, where the frame is drawn.
        for (int i = 1; i < m_points.size(); ++i)
            addColumn(plot.left() + i * barWidthSlot());
    }
    if (!columns.isEmpty()) {
        const qreal ratio = p.device()->devicePixelRatioF();
        // The strip runs on whole pixels from one above the plot's top to one below its bottom, so
        // every copy has the same dash phase.
        const double top = std::floor(plot.top()) - 1;
        const double height = std::ceil(plot.bottom()) + 1 - top;
        QImage line(QSize(1, int(height)) * ratio, QImage::Format_ARGB32_Premultiplied);
        line.setDevicePixelRatio(ratio);
        line.fill(Qt::transparent);
        {
            QPainter strip(&line);
            strip.setPen(grid);
            strip.drawLine(QPointF(0.5, plot.top() - top), QPointF(0.5, plot.bottom() - top));
        }
        for (double x : std::as_const(columns))
            p.drawImage(QPointF(x, top), line);
    }
    // Only bar charts get a frame, inset by half a pixel so it lies on whole pixels.
    if (m_kind == ChartKind::bar) {
        p.setPen(QPen(darkTheme().colors.outlineVariant, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.restore();
}

void ChartPlotWidget::paintValueLabels(QPainter& p, const ValueRange& range, double step) const {
    p.setFont(darkTheme().text.bodySmall);
    p.setPen(Qt::white);
    const QFontMetricsF metrics(p.font());
    for (double tick : yAxisTicks(range, step)) {
        // Each value label sits in the left reserve, short of the gap, and is vertically centred
        // on its tick. It is right-aligned and elided to fit.
        const QRectF box(0, yToPixel(tick) - metrics.height() / 2, kLeftReserved - kValueLabelGap,
                         metrics.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                   metrics.elidedText(_formatYAxisLabel(tick), Qt::ElideRight, box.width()));
    }
}

void ChartPlotWidget::paintAxisLabels(QPainter& p) const {
    const QFont& font = darkTheme().text.bodySmall;
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetricsF metrics(font);
    const qreal ratio = devicePixelRatioF();
    const bool dense = isDense();
    // A point's device pixel column.
    const auto column = [&](int index) {
        return std::floor(pointPosition(index).x() * ratio);
    };
    for (int i = 0; i < m_points.size(); ++i) {
        const XAxisLabel& label = m_labels[i];
        if (label.text.isEmpty())
            continue;
        // Labels sharing a pixel column are drawn over each other into one blot: the last one,
        // drawn on top, stands for them.
        if (dense && i + 1 < m_points.size() && !m_labels[i + 1].text.isEmpty() &&
            column(i + 1) == column(i))
            continue;
        const QRectF box = labelBox(i);
        const QStringList lines = labelLinesOf(i);
        p.save();
        // Rotates about the box's centre, then lays the lines top-down in the box's own
        // coordinates.
        p.translate(box.center());
        p.rotate(label.rotation);
        const QRectF local(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        for (qsizetype line = 0; line < lines.size(); ++line) {
            const QRectF row(local.left(), local.top() + line * metrics.height(), local.width(),
                             metrics.height());
            p.drawText(row, Qt::AlignHCenter | Qt::AlignTop, lines[line]);
        }
        p.restore();
    }
}

void ChartPlotWidget::paintDot(QPainter& p, QPointF at, double radius) const {
    // The outline in the background colour keeps neighbouring dots apart where they overlap.
    p.setPen(QPen(darkTheme().colors.secondary, kDotOutline));
    p.setBrush(darkTheme().colors.primary);
    p.drawEllipse(at, radius, radius);
}

void ChartPlotWidget::paintLine(QPainter& p, const QList<QPointF>& positions) {
    if (m_points.isEmpty())
        return;
    const QColor primary = darkTheme().colors.primary;
    const QRectF plot = plotRect();
    p.save();
    p.setClipRect(lineClip());
    const QPainterPath line = smoothLine(positions, kSmoothness);
    QPainterPath area = line;
    // The area under the curve is closed down to the plot's bottom at the first and last x, and
    // filled at alpha 20 before the line is stroked over it.
    area.lineTo(positions.last().x(), plot.bottom());
    area.lineTo(positions.first().x(), plot.bottom());
    area.closeSubpath();
    QColor fill = primary;
    fill.setAlpha(20);
    p.fillPath(area, fill);
    QPen pen(primary, kLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    // Dots are drawn last, over the line.
    for (const QPointF& at : positions)
        paintDot(p, at, kDotRadius);
    p.restore();
}

QRectF ChartPlotWidget::lineClip() const {
    // Widened by a dot's radius plus 2 at left, top and right, so edge dots are not cut. The
    // bottom stays at the plot, so the fill stops there.
    return plotRect().adjusted(-kDotRadius - 2, -kDotRadius - 2, kDotRadius + 2, 0);
}

void ChartPlotWidget::paintDenseLine(const QList<QPointF>& positions) {
    // More points than pixel columns: per column, the span that the line passes through there
    // (joined to its neighbours) and the fill below it. The same pixels as the curve through
    // every point, which no eye can follow at that density, without stroking thousands of
    // overlapping segments.
    const QColor primary = darkTheme().colors.primary;
    QColor fill = primary;
    fill.setAlpha(20);
    const qreal ratio = devicePixelRatioF();
    const QRectF clip = lineClip();
    // The clip's rows in device pixels, for the direct writes.
    const std::pair<int, int> rows{int(std::lround(clip.top() * ratio)),
                                   int(std::lround(clip.bottom() * ratio))};
    const double bottom = plotRect().bottom() * ratio;
    std::optional<double> previous;
    qsizetype i = 0;
    while (i < positions.size()) {
        const double column = std::floor(positions[i].x() * ratio);
        // Each column's span starts from the previous column's last y, so consecutive columns
        // join. For example, a previous last y of 50 and points at 40 and 45 give a span from 40
        // to 50.
        double high = previous.value_or(positions[i].y());
        double low = high;
        for (; i < positions.size() && std::floor(positions[i].x() * ratio) == column; ++i) {
            high = std::min(high, positions[i].y());
            low = std::max(low, positions[i].y());
            previous = positions[i].y();
        }
        // Fill runs from the lowest line point down to the plot's bottom. The line span is then
        // widened by half the line width on each side.
        blendColumn(m_layer, int(column), low * ratio, bottom, qPremultiply(fill.rgba()), rows);
        blendColumn(m_layer, int(column), (high - kLineWidth / 2) * ratio,
                    (low + kLineWidth / 2) * ratio, qPremultiply(primary.rgba()), rows);
    }
    // Stamps are made again only when matches() fails for this radius and ratio.
    if (!m_stamps.matches(kDotRadius, ratio))
        m_stamps =
            ChartDotStamps(kDotRadius, primary, darkTheme().colors.secondary, kDotOutline, ratio);
    // The dots are stamped over the finished columns through a fresh painter.
    QPainter p(&m_layer);
    p.setClipRect(clip);
    for (const QPointF& at : positions)
        m_stamps.stamp(p, at);
}

double ChartPlotWidget::barBase() const {
    // Bars grow from 0; when 0 lies outside the axis they start at its nearer end.
    const ValueRange range = shownRange();
    return yToPixel(std::clamp(0.0, range.lo, range.hi));
}

QRectF ChartPlotWidget::barRect(int index, double base) const {
    const QPointF top = pointPosition(index);
    // Bar width is the slot minus 2, at least 2 and at most kBarWidth. For example, a slot of 10
    // gives 8, and a slot of 1 gives 2, so such bars overlap.
    const double width = std::min(kBarWidth, std::max(2.0, barWidthSlot() - 2));
    // The top is whichever of value and base is higher, so bars for values below the base hang
    // downward.
    return QRectF(top.x() - width / 2, std::min(top.y(), base), width, std::abs(base - top.y()));
}

namespace {

void paintBar(QPainter& p, const QRectF& bar, const QColor& colour) {
    p.setBrush(colour);
    // The corner radius is capped at half the shorter side, so thin or short bars still round
    // correctly.
    const double radius = std::min(kBarRadius, std::min(bar.width(), bar.height()) / 2);
    p.drawRoundedRect(bar, radius, radius);
}

} // namespace

void ChartPlotWidget::paintBars(QPainter& p) const {
    p.save();
    p.setClipRect(plotRect());
    p.setPen(Qt::NoPen);
    const double base = barBase();
    for (int i = 0; i < m_points.size(); ++i)
        paintBar(p, barRect(i, base), darkTheme().colors.primary);
    p.restore();
}

void ChartPlotWidget::paintDenseBars() {
    // More bars than pixel columns: they overlap into one solid band, so each column is filled
    // once, from the highest top to the lowest bottom of the bars that reach into it.
    const qreal ratio = devicePixelRatioF();
    const double base = barBase();
    const QRectF plot = plotRect();
    // The cover spans the plot's device columns that lie inside the image.
    ColumnCover cover(std::max(0, int(std::floor(plot.left() * ratio))),
                      std::min(m_layer.width(), int(std::ceil(plot.right() * ratio))), ratio);
    for (int i = 0; i < m_points.size(); ++i)
        cover.add(barRect(i, base));
    // Rows limited to the plot, matching the clip the non-dense bars get.
    const std::pair<int, int> rows{int(std::lround(plot.top() * ratio)),
                                   int(std::lround(plot.bottom() * ratio))};
    const QRgb primary = qPremultiply(darkTheme().colors.primary.rgba());
    for (size_t i = 0; i < cover.tops.size(); ++i)
        blendColumn(m_layer, cover.first + int(i), cover.tops[i] * ratio, cover.bottoms[i] * ratio,
                    primary, rows);
}

void ChartPlotWidget::paintHoverMark(QPainter& p, int index) {
    const QRectF plot = plotRect();
    p.save();
    // Nothing beyond the area that the next pointer move draws again.
    p.setClipRect(hoverArea(index));
    if (m_kind == ChartKind::line) {
        p.setClipRect(lineClip(), Qt::IntersectClip);
        const QPointF at = pointPosition(index);
        paintDot(p, at, kDotRadius + kHoverGrowth);
        // The dots after it were drawn over it: those it reaches are drawn again.
        const bool dense = isDense();
        // The centre distance below which a later dot overlaps the grown one: 3.5 + 5 + 1.5 = 10.
        const double reach = 2 * kDotRadius + kHoverGrowth + kDotOutline;
        for (int j = index + 1; j < m_points.size(); ++j) {
            const QPointF next = pointPosition(j);
            // x rises with the index, so the first dot out of reach ends the search.
            if (next.x() - at.x() >= reach)
                break;
            // In a dense chart the layer holds stamped dots, so they are redrawn the same way to
            // match its pixels.
            if (dense)
                m_stamps.stamp(p, next);
            else
                paintDot(p, next, kDotRadius);
        }
    } else {
        p.setClipRect(plot, Qt::IntersectClip);
        p.setPen(Qt::NoPen);
        const double base = barBase();
        const QRectF bar = barRect(index, base);
        paintBar(p, bar, darkTheme().colors.primary.lighter(130));
        // The bars after it were drawn over it where they overlap.
        if (isDense()) {
            restoreDenseBarsOver(p, index, bar, base);
        } else {
            for (int j = index + 1; j < m_points.size(); ++j) {
                const QRectF next = barRect(j, base);
                if (next.left() >= bar.right())
                    break;
                paintBar(p, next, darkTheme().colors.primary);
            }
        }
    }
    p.restore();
}

void ChartPlotWidget::restoreDenseBarsOver(QPainter& p, int index, const QRectF& bar,
                                           double base) const {
    // Dozens of bars overlap a dense one; the layer holds them as solid columns, so what they
    // cover of it, column by column, is copied back from there instead of drawn bar by bar.
    const qreal ratio = devicePixelRatioF();
    // Covers the hovered bar's device columns, gathering the later bars that overlap it.
    ColumnCover cover(int(std::floor(bar.left() * ratio)), int(std::ceil(bar.right() * ratio)),
                      ratio);
    for (int j = index + 1; j < m_points.size(); ++j) {
        const QRectF next = barRect(j, base);
        if (next.left() >= bar.right())
            break;
        cover.add(next);
    }
    for (size_t i = 0; i < cover.tops.size(); ++i) {
        if (!(cover.bottoms[i] > cover.tops[i]))
            continue;
        const int top = int(std::floor(cover.tops[i] * ratio));
        // Columns that no later bar reaches are skipped. Each covered span is cut to the image and
        // copied back at logical coordinates.
        const QRect source =
            QRect(cover.first + int(i), top, 1, int(std::ceil(cover.bottoms[i] * ratio)) - top) &
            m_layer.rect();
        p.drawImage(QRectF(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio),
                    m_layer, source);
    }
}

// An index out of range gives an empty rect.
QRect ChartPlotWidget::hoverArea(int index) const {
    if (index < 0 || index >= m_points.size())
        return {};
    QRectF mark;
    if (m_kind == ChartKind::line) {
        const double reach = kDotRadius + kHoverGrowth + kDotOutline;
        const QPointF at = pointPosition(index);
        mark = QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
    } else {
        mark = barRect(index, barBase());
    }
    // The mark and the tooltip together, with 2 pixels spare, aligned outward to whole pixels.
    return (mark | tooltipBox(index)).adjusted(-2, -2, 2, 2).toAlignedRect();
}

QRectF ChartPlotWidget::tooltipBox(int index) const {
    const QFontMetricsF metrics(tooltipFont());
    const QStringList lines = tooltipLines(m_points[index]);
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, metrics.horizontalAdvance(line));
    // Width is the widest line plus 16, capped at the widget's width. Height is the lines plus 10.
    const QSizeF size(std::min(w + 16, double(width())), metrics.height() * lines.size() + 10);
    const QPointF anchor = pointPosition(index);
    QRectF box(anchor.x() - size.width() / 2, anchor.y() - size.height() - 10, size.width(),
               size.height());
    // The box sits 10 above the point. If that would cross the widget's top, it moves to 10 below
    // the point, then is kept inside the widget horizontally.
    if (box.top() < 0)
        box.moveTop(anchor.y() + 10);
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
    return box;
}

void ChartPlotWidget::paintTooltip(QPainter& p, int index) const {
    const QFont font = tooltipFont();
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QStringList lines = tooltipLines(m_points[index]);
    const QRectF box = tooltipBox(index);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2C, 0x2E, 0x33, 235));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::white);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The 8-pixel sides and 5-pixel top match the 16 and 10 added in tooltipBox.
        const QRectF row(box.left() + 8, box.top() + 5 + i * metrics.height(), box.width() - 16,
                         metrics.height());
        p.drawText(row, Qt::AlignCenter, metrics.elidedText(lines[i], Qt::ElideRight, row.width()));
    }
}
