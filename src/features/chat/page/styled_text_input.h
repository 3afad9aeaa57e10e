#pragma once

#include "components/box_shadow.h"
#include "components/glow_compositor.h"
#include "components/glow_cycle.h"
#include "components/gradient_outline.h"

#include <QImage>
#include <QWidget>

#include <functional>

class MiniButtonWidget;
class SeenWatch;
class QPlainTextEdit;
class QToolButton;

// The question box: the field, the plus button (file action) at its start, the send button at
// its end and, when asked for, the "START A NEW CONVERSATION" button below. Its border and glow
// trade colours every 3 s while it is shown, their clock waking only while anyone can see it.
class StyledTextInput : public QWidget {
    Q_OBJECT

public:
    enum class SendIcon { arrow, hourglass, stop };

    struct Actions {
        std::function<void()> newConversation;
        std::function<void()> send;
        std::function<void()> submit; // the Enter key
        std::function<void()> file;
    };

    static constexpr int kWidth = 740;
    static constexpr int kHeight = 155;

    StyledTextInput(Actions actions, QString hint = QStringLiteral("Ask Wembra something..."),
                    QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setSendIcon(SendIcon icon);
    SendIcon sendIcon() const { return m_sendIcon; }
    void setNewConversationShown(bool shown);
    bool isAnimating() const;
    // Stops the border's animation for good (or lets it run again while the box is shown).
    void setAnimationEnabled(bool enabled);
    // Where the border's colour exchange stands, 0 to 1 (eased); the animation sets it.
    qreal borderPhase() const { return m_t; }
    void setBorderPhase(qreal t);
    GlowCycle* borderCycle() const { return m_breath; }
    // Whether it keeps images to draw from (it lets them go while hidden).
    bool keepsImages() const { return !m_still.isNull() || m_glow.holdsImages(); }

    // Whether the field has scrolled past lines above (and so shows its fade at the top).
    bool showsMoreAbove() const;

    QPlainTextEdit* field() const { return m_field; }
    QToolButton* sendButton() const { return m_sendButton; }
    QToolButton* fileButton() const { return m_fileButton; }
    MiniButtonWidget* newConversationButton() const { return m_newConversation; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRectF boxRect() const;
    const QImage& stillLayer();
    QColor glowColour() const;
    void ensureGlowLayers();
    void paintLayers(QPainter& painter, const QRect& part);
    void paintBorder(QPainter& painter, const QRect& part);
    void followSeen();
    void showSendIcon(SendIcon icon);
    void fitFieldHeight();

    Actions m_actions;
    SendIcon m_sendIcon = SendIcon::arrow;
    qreal m_t = 0;
    bool m_animationEnabled = true;
    GlowCycle* m_breath;
    SeenWatch* m_seen;
    QPlainTextEdit* m_field;
    QToolButton* m_fileButton;
    QToolButton* m_sendButton;
    MiniButtonWidget* m_newConversation;
    BoxShadowPainter m_shadowPainter;
    QImage m_still; // the black shadow and the box's fill
    GradientOutline m_border;
    QRegion m_changing; // what a step of the border's colours draws again
    GlowCompositor m_glow{*this};
};
