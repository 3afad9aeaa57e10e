#pragma once

#include "components/glowing_frame_widget.h"
#include "components/overlay_layer.h"

#include <QPointer>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class RoundButtonWidget;
class TextHoverButton;

// The one dialog for success and failure notices and for confirmations: the small logo beside
// the title, the message below, then an optional action button and the close button.
class CustomPopupDialog : public GlowingFrameWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 320;
    static constexpr int kMaximumWidth = 460;

    // Opens the dialog over the window of the context widget. The task completes when this
    // dialog has closed, however it closed. The action button shows only with a non-empty
    // label and an action; it runs the action without waiting for it and closes the dialog,
    // first when prePop is set, else right after starting the action. Texts are plain text.
    static QCoro::Task<> show(QWidget* context, QString message, QString title,
                              QString closeLabel = QStringLiteral("Close"),
                              std::optional<QString> actionLabel = std::nullopt,
                              std::function<void()> onAction = {}, bool prePop = false);
    // Opens the dialog as show() does and returns its layer without waiting; nullptr when the
    // context has no window.
    static OverlayLayer* open(QWidget* context, const QString& message, const QString& title,
                              const QString& closeLabel = QStringLiteral("Close"),
                              const std::optional<QString>& actionLabel = std::nullopt,
                              std::function<void()> onAction = {}, bool prePop = false);

    QString title() const;
    QString message() const;
    TextHoverButton* closeButton() const { return m_closeButton; }
    // Nothing when the dialog has the close button alone.
    RoundButtonWidget* actionButton() const { return m_actionButton; }
    OverlayLayer* layer() const { return m_layer; }

    QSize sizeHint() const override;

private:
    CustomPopupDialog(const QString& message, const QString& title, const QString& closeLabel,
                      const std::optional<QString>& actionLabel, std::function<void()> onAction,
                      bool prePop);

    // Closes this dialog, if it is still open; never whatever lies on top of it.
    void closeDialog();
    void runAction();

    std::function<void()> m_onAction;
    bool m_prePop;
    QLabel* m_title;
    QLabel* m_message;
    TextHoverButton* m_closeButton;
    RoundButtonWidget* m_actionButton = nullptr;
    QPointer<OverlayLayer> m_layer;
};
