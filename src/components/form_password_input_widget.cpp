/*
 * Extends the outlined field with a trailing eye button that flips m_hidden and redraws. redraw
 * sets the echo mode, the eye icon, the accessible name and the tooltip from that one flag. The
 * constructor calls it once, so the field starts hidden.
 */
#include "components/form_password_input_widget.h"

#include "components/flag_steps.h"
#include "theme/app_icons.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kIconSize = 18;
constexpr int kIconSpace = 18; // on each side of the eye

} // namespace

FormPasswordInputWidget::FormPasswordInputWidget(Validator validator, QWidget* parent)
    : OutlinedTextField(std::move(validator), parent)
    , m_toggle(new QToolButton(this)) {
    // These hints keep input methods from showing, predicting or capitalising the password.
    lineEdit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                                    Qt::ImhNoAutoUppercase);
    auto* toggle = static_cast<QToolButton*>(m_toggle);
    toggle->setAutoRaise(true);
    toggle->setIconSize(QSize(kIconSize, kIconSize));
    // An 18px icon with 18px on either side makes the button 54 wide and 34 high.
    toggle->setFixedSize(kIconSize + 2 * kIconSpace, kIconSize + 16);
    toggle->setCursor(Qt::PointingHandCursor);
    // TabFocus only: a click on the eye does not take the keyboard away from the text.
    toggle->setFocusPolicy(Qt::TabFocus);
    // No press highlight: the eye alone shows the state.
    toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(toggle, &QToolButton::clicked, this, [this] {
        if (m_hidden)
            setFlagFalse(m_hidden, [this] { redraw(); });
        else
            setFlagTrue(m_hidden, [this] { redraw(); });
    });
    addTrailing(toggle);
    redraw();
}

void FormPasswordInputWidget::redraw() {
    lineEdit()->setEchoMode(m_hidden ? QLineEdit::Password : QLineEdit::Normal);
    const QColor iconColor(0, 0, 0, 66); // black at 26 %
    m_toggle->setIcon(app_icons::icon(m_hidden ? AppIcon::visibilityOff : AppIcon::visibility,
                                      kIconSize, iconColor));
    const QString name = m_hidden ? tr("Show password") : tr("Hide password");
    m_toggle->setAccessibleName(name);
    m_toggle->setToolTip(name);
}
