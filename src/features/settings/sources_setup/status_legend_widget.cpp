/*
 * Builds a small translucent card that lists three statuses, one row each, with a coloured dot and
 * a label. The dots take their fill from getBorderColor, the same source the overview's tile
 * borders use.
 */
#include "features/settings/sources_setup/status_legend_widget.h"

#include "components/text_label.h"
#include "datasources/source_status.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kDot = 14;

// A fixed 14x14 circle filled with the status's border colour.
class LegendDot : public QWidget {
public:
    LegendDot(SourceStatus status, QWidget* parent)
        : QWidget(parent)
        , m_status(status) {
        setFixedSize(kDot, kDot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(getBorderColor(m_status));
        // Not connected gets a faint 1 px ring around its fill; every other status is drawn
        // without an outline.
        if (m_status == SourceStatus::notConnected) {
            QColor ring = darkTheme().colors.onSurface;
            ring.setAlpha(80);
            p.setPen(QPen(ring, 1));
            // The half-pixel inset keeps the 1 px ring inside the widget's bounds.
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(rect()));
        }
    }

private:
    SourceStatus m_status;
};

} // namespace

StatusLegendWidget::StatusLegendWidget(QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(QStringLiteral("Status legend"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(4);
    QColor labelColor = theme.colors.onSurface;
    labelColor.setAlpha(180);
    // Only these three statuses have a row; needsSetup and disabled are not listed.
    const std::pair<SourceStatus, const char*> entries[] = {
        {SourceStatus::notConnected, "Not connected"},
        {SourceStatus::authInProgress, "Authentication started"},
        {SourceStatus::connected, "Connected"}};
    for (const auto& [status, label] : entries) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new LegendDot(status, this));
        row->addWidget(
            textLabel(QString::fromLatin1(label), theme.text.labelSmall, labelColor, this));
        row->addStretch(1);
        rows->addLayout(row);
    }
}

void StatusLegendWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = darkTheme().colors.surface;
    // At 0.9 opacity the content behind the legend shows through slightly.
    fill.setAlphaF(0.9f);
    QColor border = darkTheme().colors.onSurface;
    border.setAlpha(40);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
