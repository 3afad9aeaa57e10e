/*
 * Builds a one-line edit inside a fixed-height row, with a hidden error label below it, and paints
 * the row's border itself. validate runs the validator on the current text and shows or hides its
 * message. paintEvent reads the edit's focus and whether that message is shown to choose the
 * border. The event filter and changeEvent repaint when the focus or the enabled state changes.
 * Subclasses can put a widget at the row's right end with addTrailing.
 */
#include "components/outlined_text_field.h"

#include "theme/dark_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBoxHeight = 48;
constexpr int kPaddingX = 12;
constexpr qreal kRadius = 4;

} // namespace

// Members initialise in declaration order, which this list follows: m_row and m_edit need m_box to
// exist first.
OutlinedTextField::OutlinedTextField(Validator validator, QWidget* parent)
    : QWidget(parent)
    , m_validator(std::move(validator))
    , m_box(new QWidget(this))
    , m_row(new QHBoxLayout(m_box))
    , m_edit(new QLineEdit(m_box))
    , m_error(new QLabel(this)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_box->setFixedHeight(kBoxHeight);
    // Only the left padding is a margin. The right padding is the spacer added after the edit,
    // which addTrailing takes away.
    m_row->setContentsMargins(kPaddingX, 0, 0, 0);
    m_row->setSpacing(0);
    column->addWidget(m_box);

    m_edit->setFrame(false);
    m_edit->setFont(theme.text.bodyLarge);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.colors.onSurface);
    // On the grey of a field that cannot be changed, still well over 4.5:1.
    QColor locked = theme.colors.onSurface;
    locked.setAlpha(180);
    palette.setColor(QPalette::Disabled, QPalette::Text, locked);
    palette.setColor(QPalette::Highlight, theme.colors.primary);
    palette.setColor(QPalette::HighlightedText, theme.colors.onPrimary);
    m_edit->setPalette(palette);
    // Lets eventFilter see the edit's focus changes, which change the border's colour and width.
    m_edit->installEventFilter(this);
    m_row->addWidget(m_edit, 1);
    m_row->addSpacing(kPaddingX);
    // Focusing this widget, for example from a form, puts the focus in the edit.
    setFocusProxy(m_edit);

    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(theme.text.bodySmall);
    m_error->setContentsMargins(kPaddingX, 0, kPaddingX, 0);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, theme.colors.error);
    m_error->setPalette(errorPalette);
    m_error->hide();
    column->addWidget(m_error);
}

QString OutlinedTextField::text() const {
    return m_edit->text();
}

void OutlinedTextField::setText(const QString& text) {
    m_edit->setText(text);
}

std::optional<QString> OutlinedTextField::errorText() const {
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

bool OutlinedTextField::validate() {
    // Without a validator, every text passes.
    const std::optional<QString> message = m_validator ? m_validator(m_edit->text()) : std::nullopt;
    m_error->setText(message.value_or(QString()));
    // Any message, even an empty string, counts as a failure and makes the label visible.
    m_error->setVisible(message.has_value());
    // A screen reader hears why the field was refused.
    m_edit->setAccessibleDescription(message.value_or(QString()));
    update();
    // True exactly when the validator returned no message.
    return !message;
}

void OutlinedTextField::addTrailing(QWidget* widget) {
    // The trailing control brings its own space to the border.
    delete m_row->takeAt(m_row->count() - 1);
    widget->setParent(m_box);
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

void OutlinedTextField::paintEvent(QPaintEvent*) {
    const ColorScheme& colors = darkTheme().colors;
    const bool focused = m_edit->hasFocus();
    const bool refused = !m_error->isHidden();
    const qreal width = focused ? 1.5 : 1.0;
    QColor color = focused ? colors.primary : colors.outline;
    // A shown error wins over focus for the colour, but a focused field keeps the 1.5 width.
    if (refused)
        color = colors.error;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled field with no error is a filled grey box with no border, while a disabled field
    // with an error still shows the red border.
    if (!isEnabled() && !refused) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.surfaceContainerHighest);
        p.drawRoundedRect(QRectF(m_box->geometry()), kRadius, kRadius);
        return;
    }
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    // Insets by half the pen width so the stroke lies inside the box: 0.75 pixels when focused,
    // 0.5 otherwise.
    const qreal half = width / 2;
    p.drawRoundedRect(QRectF(m_box->geometry()).adjusted(half, half, -half, -half), kRadius,
                      kRadius);
}

void OutlinedTextField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Enabling or disabling switches between the outlined and the filled look, so the widget must
    // repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
}

bool OutlinedTextField::eventFilter(QObject* watched, QEvent* event) {
    // Only the edit's focus changes trigger a repaint here; everything else goes on to the base
    // class.
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}
