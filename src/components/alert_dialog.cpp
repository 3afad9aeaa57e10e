#include "components/alert_dialog.h"

#include "components/overlay_host.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 24;
constexpr int kCornerRadius = 28;
} // namespace

AlertDialog::AlertDialog(const QString& title, int contentWidth, QWidget* parent)
    : QWidget(parent)
    , m_contentWidth(contentWidth) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(title);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    palette.setColor(QPalette::Text, theme.colors.onSurface);
    palette.setColor(QPalette::Base, theme.colors.surface);
    palette.setColor(QPalette::Window, theme.colors.surface);
    palette.setColor(QPalette::PlaceholderText, theme.colors.outlineVariant);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(theme.text.headlineSmall);
    column->addWidget(m_title);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    applyThinScrollBarStyle(m_scroll->verticalScrollBar(), 0, 0);
    m_body = new QWidget;
    m_body->setFixedWidth(contentWidth);
    m_scroll->setWidget(m_body);
    // setWidget turns filling back on; the card paints the surface itself.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    column->addLayout(m_actions);
}

QString AlertDialog::title() const {
    return m_title->text();
}

OverlayLayer* AlertDialog::openOver(QWidget* context, bool dismissible) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    OverlayOptions options;
    options.barrierDismissible = dismissible;
    m_layer = host->open(this, options);
    return m_layer;
}

OverlayLayer* AlertDialog::layer() const {
    return m_layer;
}

bool AlertDialog::isOpen() const {
    return m_layer && !m_layer->isDismissed();
}

void AlertDialog::closeDialog() {
    if (isOpen())
        m_layer->dismiss();
}

void AlertDialog::refit() {
    // After the layouts below have taken in the change (their own requests are posted events),
    // the layer re-places its content on the content's layout request.
    QTimer::singleShot(0, this, [this] {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    });
}

QSize AlertDialog::sizeHint() const {
    // The whole content when it fits; the layer limits the height and the content scrolls.
    const int chrome =
        2 * kPadding + m_title->sizeHint().height() + 2 * 16 + m_actions->sizeHint().height();
    const int bodyHeight = m_body->layout() ? m_body->layout()->sizeHint().height() : 0;
    return {m_contentWidth + 2 * kPadding + 2, chrome + bodyHeight + 2};
}

void AlertDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.surface);
    p.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
