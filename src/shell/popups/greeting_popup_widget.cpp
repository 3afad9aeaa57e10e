/*
 * Shows a clickable card: the logo, the greeting and a faint hint, laid out in a padded column
 * inside the glowing frame. A left button released inside the card, or the accessible action,
 * emits clicked. The press is accepted so that the release is delivered here. The card's width is
 * capped at kMaximumWidth plus the frame's margins, and sizeHint asks for that width with the
 * height the wrapped text needs.
 */
#include "shell/popups/greeting_popup_widget.h"

#include "components/accessible_role.h"
#include "components/text_label.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 24;
constexpr int kLogoHeight = 72;

} // namespace

GreetingPopupWidget::GreetingPopupWidget(const QString& greeting, QWidget* parent)
    : GlowingFrameWidget(parent) {
    setObjectName(QStringLiteral("greetingPopup"));
    const AppTheme& theme = darkTheme();
    setFillColor(theme.colors.secondary);
    setAccessibleName(greeting);
    // A click anywhere on the card closes it: assistive technology gets that as its action.
    giveAccessibleRole(this, {QAccessible::Grouping, [this] {
                                  emit clicked();
                              }});
    setCursor(Qt::PointingHandCursor);
    // Falls back to the surface colour when the theme leaves onInverseSurface unset.
    const QColor ink = theme.colors.onInverseSurface.isValid() ? theme.colors.onInverseSurface
                                                               : theme.colors.surface;
    // kMaximumWidth is meant for what lies inside the frame; for example, margins of 10 on each
    // side give a maximum of 500.
    const QMargins frame = contentsMargins();
    setMaximumWidth(kMaximumWidth + frame.left() + frame.right());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    auto* logo = new QLabel(this);
    // Renders the logo for at least a 2x screen so it stays sharp. At ratio 1 it is scaled to 144
    // pixels and, with the ratio set on the pixmap, still shows 72 high.
    const qreal ratio = std::max<qreal>(2.0, devicePixelRatioF());
    QPixmap pixmap(assets::logo());
    pixmap = pixmap.scaledToHeight(int(kLogoHeight * ratio), Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    logo->setPixmap(pixmap);
    // This matches the pixmap's logical height, so the row never grows or crops the logo.
    logo->setFixedHeight(kLogoHeight);
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addSpacing(20);
    m_greeting = textLabel(greeting, theme.text.headlineSmall, ink, this);
    m_greeting->setWordWrap(true);
    m_greeting->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_greeting);
    column->addSpacing(24);
    QColor faint = ink;
    // Half the ink's opacity marks the hint as secondary to the greeting.
    faint.setAlphaF(0.5);
    QLabel* howToClose =
        textLabel(tr("(click anywhere to close)"), theme.text.bodySmall, faint, this);
    howToClose->setAlignment(Qt::AlignHCenter);
    column->addWidget(howToClose);
}

QString GreetingPopupWidget::greeting() const {
    return m_greeting->text();
}

QSize GreetingPopupWidget::sizeHint() const {
    // heightForWidth at the capped width gives the height the wrapped greeting needs, so every
    // line of it fits.
    const int width = maximumWidth();
    return {width, heightForWidth(width)};
}

void GreetingPopupWidget::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the release comes back to the card.
    event->accept();
}

void GreetingPopupWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release still inside the card counts, so dragging off the card before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}
