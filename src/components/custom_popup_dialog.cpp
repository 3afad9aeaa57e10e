/*
 * Builds the notice dialog and places it in the overlay of the context's window. show() calls
 * open(), which finds the window's OverlayHost, builds the dialog, hands it to the host and stores
 * the returned layer in the dialog; show() then waits until that layer is dismissed. The close
 * button and the action button both end in closeDialog(), which dismisses only this dialog's own
 * layer. The message sits in a MessageArea, so a window too short for the whole dialog squeezes
 * the text, which then scrolls.
 */
#include "components/custom_popup_dialog.h"

#include "components/overlay_host.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/wrap_anywhere_label.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSize = 40;
constexpr int kActionBoxWidth = 210;

// Holds the message. As tall as the text needs, but it may be squeezed when the window is too
// short for the whole dialog, and then it scrolls.
class MessageArea : public QScrollArea {
public:
    explicit MessageArea(QLabel* label)
        : m_label(label) {
        setWidget(label);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Text only: screen readers read it, the wheel scrolls it; Tab goes to the buttons.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        viewport()->setAutoFillBackground(false);
        label->setAutoFillBackground(false);
    }
    // The area reports the label's height for a given width, so the layout can give it just the
    // lines the wrapped text needs.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_label->heightForWidth(width); }
    QSize sizeHint() const override { return m_label->sizeHint(); }
    // The layout may shrink the area down to a single line of text; whatever no longer fits is
    // reached by scrolling.
    QSize minimumSizeHint() const override { return {0, m_label->fontMetrics().height()}; }

private:
    QLabel* m_label;
};

// Titles and messages carry the service's names and ids: they wrap, inside a word if need be.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new WrapAnywhereLabel(text, parent);
    label->setFont(font);
    return label;
}

} // namespace

QCoro::Task<> CustomPopupDialog::show(QWidget* context, QString message, QString title,
                                      QString closeLabel, std::optional<QString> actionLabel,
                                      std::function<void()> onAction, bool prePop) {
    // Without a host, open() returns nullptr and the task completes at once without showing
    // anything.
    if (OverlayLayer* layer =
            open(context, message, title, closeLabel, actionLabel, std::move(onAction), prePop))
        co_await layer->untilDismissed();
}

OverlayLayer* CustomPopupDialog::open(QWidget* context, const QString& message,
                                      const QString& title, const QString& closeLabel,
                                      const std::optional<QString>& actionLabel,
                                      std::function<void()> onAction, bool prePop) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    auto* dialog =
        new CustomPopupDialog(message, title, closeLabel, actionLabel, std::move(onAction), prePop);
    OverlayLayer* layer = host->open(dialog, OverlayOptions{}, context);
    // Set only after the host returns the layer, so a closeDialog() before then finds no layer and
    // does nothing. The QPointer turns null if the layer is destroyed.
    dialog->m_layer = layer;
    return layer;
}

CustomPopupDialog::CustomPopupDialog(const QString& message, const QString& title,
                                     const QString& closeLabel,
                                     const std::optional<QString>& actionLabel,
                                     std::function<void()> onAction, bool prePop)
    : m_onAction(std::move(onAction))
    , m_prePop(prePop) {
    const AppTheme& theme = darkTheme();
    setObjectName(QStringLiteral("customPopupDialog"));
    setAccessibleName(title);
    setAccessibleDescription(message);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    palette.setColor(QPalette::Window, theme.colors.surface);
    setPalette(palette);
    // The width limit is for the content; the widget's contents margins are added on top.
    setMinimumWidth(kMinimumWidth + contentsMargins().left() + contentsMargins().right());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto* logo = new QLabel(this);
    // The logo is scaled in device pixels and tagged with the ratio: at a ratio of 2 it is an 80 ×
    // 80 pixmap shown in the 40 × 40 label, so it stays sharp.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap(assets::logo())
                         .scaled(QSize(kLogoSize, kLogoSize) * ratio, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    logo->setPixmap(pixmap);
    logo->setFixedSize(kLogoSize, kLogoSize);
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    logo->setAlignment(Qt::AlignCenter);
    heading->addWidget(logo, 0, Qt::AlignVCenter);
    QFont titleFont = theme.text.titleLarge;
    titleFont.setWeight(QFont::DemiBold);
    m_title = plainLabel(title, titleFont, this);
    heading->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addLayout(heading);

    column->addSpacing(16);
    m_message = plainLabel(message, theme.text.bodyLarge, this);
    column->addWidget(new MessageArea(m_message));
    column->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    // The button needs both a non-empty label and a callable action; either one alone gives a
    // dialog with only the close button.
    const bool withAction = actionLabel && !actionLabel->isEmpty() && m_onAction;
    if (withAction) {
        buttons->addSpacing(12);
        m_actionButton = new RoundButtonWidget(
            *actionLabel, [this] { runAction(); }, true, this);
        m_actionButton->setFixedWidth(kActionBoxWidth);
        buttons->addWidget(m_actionButton);
        buttons->addSpacing(18);
    }
    m_closeButton = new TextHoverButton(
        closeLabel, [this] { closeDialog(); }, this);
    buttons->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    column->addLayout(buttons);
}

QString CustomPopupDialog::title() const {
    return m_title->text();
}

QString CustomPopupDialog::message() const {
    return m_message->text();
}

QSize CustomPopupDialog::sizeHint() const {
    // As wide as allowed; the overlay narrows it to the window and asks for the height then.
    const QMargins m = contentsMargins();
    // The hint is 460 plus the left and right margins wide, and as tall as heightForWidth gives
    // for that width.
    const int width = kMaximumWidth + m.left() + m.right();
    return {width, heightForWidth(width)};
}

void CustomPopupDialog::closeDialog() {
    if (m_layer)
        m_layer->dismiss();
}

void CustomPopupDialog::runAction() {
    // The action may open another dialog or page; closing this one never touches those.
    const QPointer<CustomPopupDialog> self(this);
    if (m_prePop)
        closeDialog();
    // A copy, so the callable stays alive through the call even if running it destroys the dialog
    // and m_onAction with it.
    const std::function<void()> action = m_onAction;
    action();
    // Without prePop the dialog closes only after the action has returned, and only if it still
    // exists.
    if (self && !m_prePop)
        closeDialog();
}
