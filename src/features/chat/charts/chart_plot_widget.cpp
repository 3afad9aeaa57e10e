#include "features/chat/charts/chart_plot_widget.h"

#include "theme/dark_theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace chart_scale;

namespace {

constexpr double kTopPadding = 10;
constexpr double kRightPadding = 12;
constexpr double kValueLabelGap = 6;
constexpr double kBarWidth = 18;
constexpr double kBarRadius = 4;
constexpr double kLineWidth = 3;
constexpr double kDotRadius = 3.5;
constexpr double kSmoothness = 0.15;
// Dates are short; this only stops a stray long one from running across the chart.
constexpr double kDateLabelMaxWidth = 90;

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
    if (!wraps) {
        const QStringList parts = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size() && lines.size() < maxLines; ++i) {
            const bool last = lines.size() == maxLines - 1 && i + 1 < parts.size();
            lines.append(metrics.elidedText(last ? parts[i] + QStringLiteral("\u2026") : parts[i],
                                            Qt::ElideRight, width));
        }
        return lines;
    }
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
    if (consumed < text.size() && !lines.isEmpty()) {
        const QString rest = lines.last() + text.mid(consumed);
        lines.last() = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

ChartPlotWidget::ChartPlotWidget(ChartKind kind, QList<DashboardChartPoint> points, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_points(std::move(points))
    , m_range(valueRange(m_points))
    , m_animation(new QVariantAnimation(this)) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation->setDuration(kAnimationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

void ChartPlotWidget::setPoints(QList<DashboardChartPoint> points) {
    QList<double> shown;
    for (int i = 0; i < m_points.size(); ++i)
        shown.append(shownValue(i));
    m_fromRange = shownRange();
    m_fromValues = shown;
    m_points = std::move(points);
    m_range = valueRange(m_points);
    m_hovered.reset();
    m_animation->stop();
    if (isVisible()) {
        m_progress = 0;
        m_animation->start();
    } else {
        m_progress = 1; // nobody sees the change: no animation runs
    }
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

ValueRange ChartPlotWidget::shownRange() const {
    const ValueRange& to = m_range;
    if (m_progress >= 1)
        return to;
    return {std::lerp(m_fromRange.lo, to.lo, m_progress),
            std::lerp(m_fromRange.hi, to.hi, m_progress)};
}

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
    return m_points.isEmpty() ? plotRect().width() : plotRect().width() / m_points.size();
}

QPointF ChartPlotWidget::pointPosition(int index) const {
    const QRectF plot = plotRect();
    double x;
    if (m_kind == ChartKind::bar)
        x = plot.left() + (index + 0.5) * barWidthSlot();
    else if (m_points.size() <= 1)
        x = plot.center().x();
    else
        x = plot.left() + index * plot.width() / (m_points.size() - 1);
    return {x, yToPixel(shownValue(index))};
}

QRectF ChartPlotWidget::labelBox(int index) const {
    const XAxisLabel label = xAxisLabel(m_points, index, m_kind);
    const double slot = slotWidth(width(), int(m_points.size()));
    const QFontMetricsF metrics(darkTheme().text.bodySmall);
    const double x = pointPosition(index).x();
    const double top = plotRect().bottom() + label.offsetBelowAxis;
    if (label.isDate) {
        const double w = std::min(kDateLabelMaxWidth, metrics.horizontalAdvance(label.text) + 2);
        return QRectF(x - w / 2, top, w, metrics.height());
    }
    const QStringList lines =
        labelLines(label.text, darkTheme().text.bodySmall, slot, label.maxLines, label.wraps);
    return QRectF(x - slot / 2, top, slot, metrics.height() * std::max<qsizetype>(1, lines.size()));
}

std::optional<int> ChartPlotWidget::hitTest(const QPointF& position) const {
    const QRectF plot = plotRect();
    if (m_points.isEmpty() ||
        !plot.adjusted(-kDotRadius, -kDotRadius, kDotRadius, kDotRadius).contains(position))
        return std::nullopt;
    if (m_kind == ChartKind::bar) {
        const int index = int((position.x() - plot.left()) / barWidthSlot());
        return std::clamp(index, 0, int(m_points.size()) - 1);
    }
    // The line chart follows the pointer along the horizontal axis, to the nearest point: the
    // points stand evenly spaced, so that is the nearest whole step.
    return nearestIndex(position.x());
}

int ChartPlotWidget::nearestIndex(double x) const {
    const int last = int(m_points.size()) - 1;
    if (last <= 0)
        return 0;
    const QRectF plot = plotRect();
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
        const int from = m_points.isEmpty() ? 0 : nearestIndex(help->pos().x() - reach);
        const int to = m_points.isEmpty() ? -1 : nearestIndex(help->pos().x() + reach);
        for (int i = from; i <= to; ++i) {
            const XAxisLabel label = xAxisLabel(m_points, i, m_kind);
            if (!label.tooltip)
                continue;
            QTransform turn;
            const QRectF box = labelBox(i);
            turn.translate(box.center().x(), box.center().y());
            turn.rotate(label.rotation);
            turn.translate(-box.center().x(), -box.center().y());
            if (turn.map(QPolygonF(box)).containsPoint(help->pos(), Qt::OddEvenFill)) {
                // Service text: shown as written, never read as markup.
                QToolTip::showText(help->globalPos(),
                                   Qt::convertFromPlainText(*label.tooltip, Qt::WhiteSpaceNormal),
                                   this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void ChartPlotWidget::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<int> hovered = hitTest(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ChartPlotWidget::leaveEvent(QEvent* event) {
    m_hovered.reset();
    update();
    QWidget::leaveEvent(event);
}

void ChartPlotWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), darkTheme().colors.secondary);
    const ValueRange range = shownRange();
    const double step = _computeYInterval(m_range.lo, m_range.hi);
    paintGrid(p, range, step);
    paintValueLabels(p, range, step);
    paintAxisLabels(p);
    if (m_kind == ChartKind::line)
        paintLine(p);
    else
        paintBars(p);
    if (m_hovered && *m_hovered < m_points.size())
        paintTooltip(p, *m_hovered);
}

void ChartPlotWidget::paintGrid(QPainter& p, const ValueRange& range, double step) const {
    const QRectF plot = plotRect();
    QPen grid(white(12), 1, Qt::DashLine);
    grid.setDashPattern({6, 4});
    p.setPen(grid);
    for (double tick : yAxisTicks(range, step)) {
        const double y = std::round(yToPixel(tick)) + 0.5;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    // One line per pixel column however many points share it, all drawn in one call.
    QList<QLineF> lines;
    const auto addColumn = [&](double at) {
        const double x = std::round(at) + 0.5;
        if (lines.isEmpty() || lines.last().x1() != x)
            lines.append(QLineF(x, plot.top(), x, plot.bottom()));
    };
    if (m_kind == ChartKind::line) {
        for (int i = 0; i < m_points.size(); ++i)
            addColumn(pointPosition(i).x());
        p.drawLines(lines);
    } else {
        for (int i = 1; i < m_points.size(); ++i)
            addColumn(plot.left() + i * barWidthSlot());
        p.drawLines(lines);
        p.setPen(QPen(darkTheme().colors.outlineVariant, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void ChartPlotWidget::paintValueLabels(QPainter& p, const ValueRange& range, double step) const {
    p.setFont(darkTheme().text.bodySmall);
    p.setPen(Qt::white);
    const QFontMetricsF metrics(p.font());
    for (double tick : yAxisTicks(range, step)) {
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
    const double slot = slotWidth(width(), int(m_points.size()));
    for (int i = 0; i < m_points.size(); ++i) {
        const XAxisLabel label = xAxisLabel(m_points, i, m_kind);
        if (label.text.isEmpty())
            continue;
        const QRectF box = labelBox(i);
        const QStringList lines = labelLines(label.text, font, label.isDate ? box.width() : slot,
                                             label.maxLines, label.wraps);
        p.save();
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

void ChartPlotWidget::paintLine(QPainter& p) const {
    if (m_points.isEmpty())
        return;
    const QColor primary = darkTheme().colors.primary;
    const QRectF plot = plotRect();
    QList<QPointF> positions;
    for (int i = 0; i < m_points.size(); ++i)
        positions.append(pointPosition(i));
    p.save();
    p.setClipRect(plot.adjusted(-kDotRadius - 2, -kDotRadius - 2, kDotRadius + 2, 0));
    if (positions.size() > 2 * plot.width()) {
        paintDenseLine(p, positions);
        p.restore();
        return;
    }
    const QPainterPath line = smoothLine(positions, kSmoothness);
    QPainterPath area = line;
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
    p.setPen(QPen(darkTheme().colors.secondary, 1.5));
    p.setBrush(primary);
    for (int i = 0; i < positions.size(); ++i) {
        const double radius = m_hovered == i ? kDotRadius + 1.5 : kDotRadius;
        p.drawEllipse(positions[i], radius, radius);
    }
    p.restore();
}

void ChartPlotWidget::paintDenseLine(QPainter& p, const QList<QPointF>& positions) const {
    // More points than pixels across: per pixel column, the span that the line passes through
    // there (joined to its neighbours) and the fill below it. The same pixels as the curve
    // through every point, which no eye can follow at that density, without stroking
    // thousands of overlapping segments.
    const QColor primary = darkTheme().colors.primary;
    QColor fill = primary;
    fill.setAlpha(20);
    const double bottom = plotRect().bottom();
    p.setRenderHint(QPainter::Antialiasing, false);
    std::optional<double> previous;
    qsizetype i = 0;
    while (i < positions.size()) {
        const double column = std::floor(positions[i].x());
        double high = previous.value_or(positions[i].y());
        double low = high;
        for (; i < positions.size() && std::floor(positions[i].x()) == column; ++i) {
            high = std::min(high, positions[i].y());
            low = std::max(low, positions[i].y());
            previous = positions[i].y();
        }
        p.fillRect(QRectF(column, low, 1, std::max(0.0, bottom - low)), fill);
        p.fillRect(QRectF(column, high - kLineWidth / 2, 1, low - high + kLineWidth), primary);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(darkTheme().colors.secondary, 1.5));
    p.setBrush(primary);
    for (int index = 0; index < positions.size(); ++index) {
        const double radius = m_hovered == index ? kDotRadius + 1.5 : kDotRadius;
        p.drawEllipse(positions[index], radius, radius);
    }
}

void ChartPlotWidget::paintBars(QPainter& p) const {
    const QRectF plot = plotRect();
    const ValueRange range = shownRange();
    // Bars grow from 0; when 0 lies outside the axis they start at its nearer end.
    const double base = yToPixel(std::clamp(0.0, range.lo, range.hi));
    p.save();
    p.setClipRect(plot);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_points.size(); ++i) {
        const QPointF top = pointPosition(i);
        const double width = std::min(kBarWidth, std::max(2.0, barWidthSlot() - 2));
        QRectF bar(top.x() - width / 2, std::min(top.y(), base), width, std::abs(base - top.y()));
        QColor colour = darkTheme().colors.primary;
        if (m_hovered == i)
            colour = colour.lighter(130);
        p.setBrush(colour);
        const double radius = std::min(kBarRadius, std::min(bar.width(), bar.height()) / 2);
        p.drawRoundedRect(bar, radius, radius);
    }
    p.restore();
}

void ChartPlotWidget::paintTooltip(QPainter& p, int index) const {
    const DashboardChartPoint& point = m_points[index];
    const QString text = point.x + QLatin1Char('\n') + formatTooltipValue(point.y);
    QFont font = darkTheme().text.bodySmall;
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, metrics.horizontalAdvance(line));
    const QSizeF size(std::min(w + 16, double(width())), metrics.height() * lines.size() + 10);
    const QPointF anchor = pointPosition(index);
    QRectF box(anchor.x() - size.width() / 2, anchor.y() - size.height() - 10, size.width(),
               size.height());
    if (box.top() < 0)
        box.moveTop(anchor.y() + 10);
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2C, 0x2E, 0x33, 235));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::white);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF row(box.left() + 8, box.top() + 5 + i * metrics.height(), box.width() - 16,
                         metrics.height());
        p.drawText(row, Qt::AlignCenter, metrics.elidedText(lines[i], Qt::ElideRight, row.width()));
    }
}
