/*
 * Asks the user for a written reason in a card shown over the window through an overlay host. ask
 * finds the host of the context widget, creates the dialog with a shared result slot, opens it so
 * that clicks on the barrier do not dismiss it, focuses the text field and waits for the layer to
 * be dismissed. The two buttons go through close, which writes the slot once and dismisses the
 * layer; ask then returns whatever the slot holds. As text changes, fitFieldToText resizes the
 * field to the number of lines it shows.
 */
#include "features/chat/feedback_dialog.h"

#include "components/overlay_host.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 420;
constexpr int kMaxLines = 5;
constexpr int kCornerRadius = 28;

// Builds a rounded, borderless text button in the primary colour; both backgrounds are passed as
// style-sheet colour strings.
QPushButton* textButton(const QString& label, const QString& pressedBackground,
                        const QString& background, QWidget* parent) {
    const ColorScheme& colors = darkTheme().colors;
    auto* button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(darkTheme().text.labelLarge);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid transparent; "
                       "border-radius: 20px; padding: 10px 12px; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(colors.primary.name(), background, pressedBackground));
    return button;
}

} // namespace

QCoro::Task<std::optional<QString>> FeedbackDialog::ask(QWidget* context) {
    OverlayHost* host = OverlayHost::of(context);
    // Without an overlay host nothing is shown and the answer is empty.
    if (!host)
        co_return std::nullopt;
    // Held by both ask and the dialog, so ask can read the answer from its own reference once the
    // layer is dismissed.
    auto result = std::make_shared<std::optional<QString>>();
    auto* dialog = new FeedbackDialog(result);
    OverlayOptions options;
    options.barrierDismissible = false;
    OverlayLayer* layer = host->open(dialog, options);
    // Until the layer is set, close does nothing.
    dialog->m_layer = layer;
    dialog->m_field->setFocus();
    co_await layer->untilDismissed();
    // Stays empty when the layer was dismissed without close writing to it.
    co_return *result;
}

FeedbackDialog::FeedbackDialog(std::shared_ptr<std::optional<QString>> result)
    : m_result(std::move(result)) {
    const AppTheme& theme = darkTheme();
    setObjectName(QStringLiteral("feedbackDialog"));
    setAccessibleName(QStringLiteral("Feedback Message"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    palette.setColor(QPalette::Text, theme.colors.onSurface);
    palette.setColor(QPalette::Base, theme.colors.surface);
    palette.setColor(QPalette::PlaceholderText, theme.colors.outlineVariant);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Feedback Message"), this);
    title->setFont(theme.text.headlineSmall);
    column->addWidget(title);
    column->addSpacing(16);
    auto* prompt = new QLabel(QStringLiteral("Please tell us how we can do better:"), this);
    prompt->setFont(theme.text.bodyMedium);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    column->addSpacing(12);

    m_field = new QPlainTextEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Type your feedback here..."));
    m_field->setAccessibleName(QStringLiteral("Type your feedback here..."));
    m_field->setFont(theme.text.bodyLarge);
    m_field->setTabChangesFocus(true);
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid black; border-radius: 4px; "
                       "padding: 6px 8px; background: %1; color: %2; }")
            .arg(theme.colors.surface.name(), theme.colors.onSurface.name()));
    connect(m_field, &QPlainTextEdit::textChanged, this, &FeedbackDialog::fitFieldToText);
    column->addWidget(m_field);
    // Run once here so the field starts at its one-line height before any text arrives.
    fitFieldToText();
    column->addSpacing(24);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = textButton(QStringLiteral("Cancel"), QStringLiteral("rgba(106,0,255,30)"),
                          QStringLiteral("transparent"), this);
    QColor pressed = theme.colors.primary;
    pressed.setAlpha(50);
    // The pressed background is the primary colour at alpha 50, written as an rgba string.
    m_send = textButton(QStringLiteral("Send Feedback"),
                        QStringLiteral("rgba(%1,%2,%3,50)")
                            .arg(pressed.red())
                            .arg(pressed.green())
                            .arg(pressed.blue()),
                        theme.colors.surface.name(), this);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_send, &QPushButton::clicked, this,
            [this] { close(m_field->toPlainText().trimmed()); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    column->addLayout(buttons);
}

QSize FeedbackDialog::sizeHint() const {
    // The width is fixed at 420; the height is whatever the layout needs.
    return {kWidth, layout()->sizeHint().height()};
}

void FeedbackDialog::close(std::optional<QString> reason) {
    // Once dismissed, later clicks keep the first answer.
    if (!m_layer || m_layer->isDismissed())
        return;
    *m_result = std::move(reason);
    m_layer->dismiss();
}

void FeedbackDialog::fitFieldToText() {
    // One line to start with, growing to five; longer texts scroll.
    const QFontMetrics metrics(m_field->font());
    int lines = 0;
    // Counts the wrapped lines of each paragraph; a paragraph not yet laid out counts as one.
    // Three paragraphs, the second wrapped onto two lines, make 4.
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // An empty document still takes one line; eight lines are capped at 5 and the rest scroll.
    lines = std::clamp(lines, 1, kMaxLines);
    // The frame width and the style sheet's 6-pixel padding on both top and bottom, plus 2: with a
    // frame width of 1 that is 16, so one line at a spacing of 20 gives a height of 36.
    const int frame = 2 * (m_field->frameWidth() + 6) + 2;
    m_field->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

void FeedbackDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.surface);
    // The dialog paints its own surface with 28-pixel corners.
    p.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
