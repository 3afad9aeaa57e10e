#include "components/alert_dialog.h"

#include "components/overlay_host.h"
#include "components/wrap_anywhere_label.h"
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
constexpr int kScrollBarWidth = 6;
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

    // Each row carries its own side padding, so the title row's can differ from the body's.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, kPadding, 0, kPadding);
    m_column->setSpacing(16);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setContentsMargins(kPadding, 0, kPadding, 0);
    // A title may name what the service named: it wraps rather than being cut.
    m_title = new WrapAnywhereLabel(title, this);
    m_title->setFont(theme.text.headlineSmall);
    m_titleRow->addWidget(m_title, 1);
    m_column->addLayout(m_titleRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // As short as its content may be, however short (a line of text is shorter than the scroll
    // bar's own least height): the dialog is sized to its content, and a longer title must not
    // lose lines to the difference.
    m_scroll->setMinimumHeight(1);
    // Tab goes to the controls inside and brings them into view; the area is no stop itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setStyleSheet(thinScrollBarStyle(0, 0, 0, kScrollBarWidth));
    m_body = new QWidget;
    m_body->setFixedWidth(contentWidth);
    m_scroll->setWidget(m_body);
    // setWidget turns filling back on; the card paints the surface itself.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    // A content that shows or hides parts (a field's message) asks for a new size: the dialog
    // grows with it, up to what the window leaves, and only then scrolls.
    m_body->installEventFilter(this);
    // The scroll bar, when there is one, stands in the right padding, beside the content
    // rather than over its right edge.
    auto* bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(kPadding, 0, kPadding - kScrollBarWidth, 0);
    bodyRow->addWidget(m_scroll);
    m_column->addLayout(bodyRow, 1);

    m_actions = new QHBoxLayout;
    m_actions->setContentsMargins(kPadding, 0, kPadding, 0);
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    m_column->addLayout(m_actions);
}

void AlertDialog::setTitleTrailing(QWidget* widget, int top, int right) {
    widget->setParent(this);
    m_titleRow->addWidget(widget, 0, Qt::AlignVCenter);
    QMargins row = m_titleRow->contentsMargins();
    row.setRight(right);
    m_titleRow->setContentsMargins(row);
    QMargins column = m_column->contentsMargins();
    column.setTop(top);
    m_column->setContentsMargins(column);
}

QString AlertDialog::title() const {
    return m_title->text();
}

OverlayLayer* AlertDialog::openOver(QWidget* context, bool barrierDismissible) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    OverlayOptions options;
    options.barrierDismissible = barrierDismissible;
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

bool AlertDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        refit();
    return QWidget::eventFilter(watched, event);
}

QSize AlertDialog::sizeHint() const {
    // The whole content when it fits; the layer limits the height and the content scrolls.
    const QMargins m = m_column->contentsMargins();
    const int actions = m_actions->isEmpty() ? 0 : 16 + m_actions->sizeHint().height();
    const int width = m_contentWidth + 2 * kPadding + 2;
    const int title = m_titleRow->hasHeightForWidth() ? m_titleRow->heightForWidth(width)
                                                      : m_titleRow->sizeHint().height();
    const int chrome = m.top() + m.bottom() + title + 16 + actions;
    // Wrapped text needs its height at the body's width, not the one it would pick itself.
    const QLayout* body = m_body->layout();
    const int bodyHeight = !body                       ? 0
                           : body->hasHeightForWidth() ? body->totalHeightForWidth(m_contentWidth)
                                                       : body->sizeHint().height();
    return {width, chrome + bodyHeight + 2};
}

void AlertDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.surface);
    p.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
