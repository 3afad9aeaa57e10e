#include "features/chat/page/styled_text_input.h"

#include "components/colour_blend.h"
#include "components/frame_region.h"
#include "components/paint_parts.h"
#include "components/seen_watch.h"
#include "theme/app_icons.h"

#include "features/chat/flat_tool_button.h"
#include "features/chat/page/mini_button_widget.h"
#include "theme/dark_theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Room around the box for its shadows (15 moved, 25 of blur, 2 of spread).
constexpr int kShadowRoom = 48;
// The box's corner radius.
constexpr qreal kRadius = 15;

// The glow above the box, in the colour of the moment, and the black shadow below it.
BoxShadow glowShadow(QColor color) {
    color.setAlpha(140);
    return {color, QPointF(0, -15), 25, 2};
}
const BoxShadow kDropShadow{QColor(Qt::black), QPointF(0, 15), 15, 2};

// Draws the part of `image` (of the widget's size, at any density) that lies in `area`.
void drawImagePart(QPainter& painter, const QImage& image, const QRect& area) {
    if (area.isEmpty())
        return;
    const qreal ratio = image.devicePixelRatio();
    painter.drawImage(QRectF(area), image,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

// The send and plus glyphs, drawn on a 24 x 24 grid.
enum class Glyph { plus, arrow, hourglass, stop };

// Drawn once: the send button changes its icon with every turn of the conversation.
QIcon glyphIcon(Glyph glyph, int size, const QColor& color) {
    const QString name = QStringLiteral("question box %1").arg(int(glyph));
    return app_icons::drawnOnce(name, size, color, 1.8, [glyph, color](QPainter& p) {
        switch (glyph) {
        case Glyph::plus:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case Glyph::arrow:
            p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            p.drawLine(QPointF(12, 17), QPointF(12, 7.5));
            p.drawPolyline(QPolygonF{{8, 11}, {12, 7}, {16, 11}});
            break;
        case Glyph::hourglass:
            p.drawLine(QPointF(6, 3.5), QPointF(18, 3.5));
            p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
            p.drawPolyline(QPolygonF{{7.5, 3.5}, {7.5, 6.5}, {16.5, 17.5}, {16.5, 20.5}});
            p.drawPolyline(QPolygonF{{16.5, 3.5}, {16.5, 6.5}, {7.5, 17.5}, {7.5, 20.5}});
            break;
        case Glyph::stop:
            p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(8.5, 8.5, 7, 7), 1, 1);
            break;
        }
    });
}

QToolButton* iconButton(const QString& name, const QColor& hoverFill) {
    auto* button = new FlatToolButton({QMargins(2, 2, 2, 2), 14, hoverFill});
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFixedSize(28, 28);
    button->setIconSize(QSize(24, 24));
    return button;
}

// The field: it scrolls inside the box past three lines, and then fades its top edge to show
// that more lines are above.
class QuestionField : public QPlainTextEdit {
public:
    QuestionField() {
        // The margin around the text is the viewport's, not the document's: a document margin
        // scrolls away with the first line, and the top line then touches the box's border.
        document()->setDocumentMargin(0);
        setViewportMargins(kInset, kInset, kInset, kInset);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPlainTextEdit::paintEvent(event);
        if (verticalScrollBar()->value() <= 0)
            return;
        QPainter p(viewport());
        QColor edge = darkTheme().colors.secondary;
        QColor clear = edge;
        clear.setAlpha(0);
        QLinearGradient fade(0, 0, 0, kFadeHeight);
        fade.setColorAt(0, edge);
        fade.setColorAt(1, clear);
        p.fillRect(QRect(0, 0, viewport()->width(), kFadeHeight), fade);
    }

    void scrollContentsBy(int dx, int dy) override {
        QPlainTextEdit::scrollContentsBy(dx, dy);
        viewport()->update(); // the fade moved with the text: draw it again where it belongs
    }

private:
    static constexpr int kInset = 4;
    static constexpr int kFadeHeight = 12;
};

} // namespace

StyledTextInput::StyledTextInput(Actions actions, QString hint, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_breath(new GlowCycle(QEasingCurve::InOutQuad, this)) {
    const AppTheme& theme = darkTheme();
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth + 2 * kShadowRoom, kHeight + 2 * kShadowRoom);

    // 3 s forward and 3 s back, endlessly, waking only while anyone can see the box.
    connect(m_breath, &GlowCycle::valueChanged, this, &StyledTextInput::setBorderPhase);
    m_breath->setAsleep(true);
    m_seen = new SeenWatch(this);
    connect(m_seen, &SeenWatch::seenChanged, this, [this] { followSeen(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowRoom + 16, kShadowRoom + 8, kShadowRoom + 16, kShadowRoom);
    outer->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_fileButton = iconButton(QStringLiteral("Send an image"), QColor(255, 255, 255, 20));
    m_fileButton->setIcon(glyphIcon(Glyph::plus, 24, theme.colors.onInverseSurface));
    connect(m_fileButton, &QToolButton::clicked, this, [this] {
        if (m_actions.file)
            m_actions.file();
    });
    row->addWidget(m_fileButton, 0, Qt::AlignVCenter);

    m_field = new QuestionField;
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(hint);
    m_field->setFont(theme.text.headlineSmall);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setTabChangesFocus(true);
    {
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, theme.colors.onInverseSurface);
        QColor hintColor = theme.colors.onInverseSurface;
        hintColor.setAlpha(150);
        palette.setColor(QPalette::PlaceholderText, hintColor);
        m_field->setPalette(palette);
    }
    m_field->viewport()->setAutoFillBackground(false);
    m_field->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, &StyledTextInput::fitFieldHeight);
    row->addWidget(m_field, 1, Qt::AlignVCenter);

    m_sendButton = iconButton(QStringLiteral("Send"), theme.colors.primary);
    connect(m_sendButton, &QToolButton::clicked, this, [this] {
        if (m_actions.send)
            m_actions.send();
    });
    row->addWidget(m_sendButton, 0, Qt::AlignVCenter);
    outer->addLayout(row);

    outer->addStretch(1);
    m_newConversation = new MiniButtonWidget(QStringLiteral("START A NEW CONVERSATION"), [this] {
        if (m_actions.newConversation)
            m_actions.newConversation();
    });
    m_newConversation->hide();
    outer->addWidget(m_newConversation, 0, Qt::AlignRight);

    setFocusProxy(m_field);
    showSendIcon(SendIcon::arrow);
    fitFieldHeight();
}

QString StyledTextInput::text() const {
    return m_field->toPlainText();
}

void StyledTextInput::setText(const QString& text) {
    if (text != m_field->toPlainText())
        m_field->setPlainText(text);
}

void StyledTextInput::setSendIcon(SendIcon icon) {
    // Asked on every change of the conversation, most often for the icon already shown.
    if (icon != m_sendIcon)
        showSendIcon(icon);
}

void StyledTextInput::showSendIcon(SendIcon icon) {
    m_sendIcon = icon;
    const Glyph glyph = icon == SendIcon::stop        ? Glyph::stop
                        : icon == SendIcon::hourglass ? Glyph::hourglass
                                                      : Glyph::arrow;
    m_sendButton->setIcon(glyphIcon(glyph, 24, darkTheme().colors.onInverseSurface));
    m_sendButton->setAccessibleName(icon == SendIcon::stop        ? QStringLiteral("Stop")
                                    : icon == SendIcon::hourglass ? QStringLiteral("Waiting")
                                                                  : QStringLiteral("Send"));
}

bool StyledTextInput::showsMoreAbove() const {
    return m_field->verticalScrollBar()->value() > 0;
}

void StyledTextInput::setNewConversationShown(bool shown) {
    m_newConversation->setVisible(shown);
}

bool StyledTextInput::isAnimating() const {
    return m_breath->isRunning();
}

void StyledTextInput::setAnimationEnabled(bool enabled) {
    m_animationEnabled = enabled;
    if (!enabled)
        m_breath->stop();
    followSeen();
}

void StyledTextInput::followSeen() {
    const bool seen = m_seen->isSeen();
    if (seen && m_animationEnabled && m_breath->isStopped())
        m_breath->start();
    m_breath->setAsleep(!seen);
}

void StyledTextInput::setBorderPhase(qreal t) {
    if (t == m_t)
        return;
    m_t = t;
    // Only the glow and the border change: the inside of the box and its controls stay, and so
    // does the page beneath.
    m_glow.setGlowColour(glowColour());
    m_glow.drawStep(m_changing,
                    [this](QPainter& painter, const QRect& part) { paintBorder(painter, part); });
}

QColor StyledTextInput::glowColour() const {
    const ColorScheme& colors = darkTheme().colors;
    return blendColours(colors.primary, colors.inverseSurface, m_t);
}

void StyledTextInput::resizeEvent(QResizeEvent* event) {
    // The glow, as far as it reaches, and the border, whose corner arcs reach into the box, so
    // its four corners are drawn again too.
    const QRect box = boxRect().toAlignedRect();
    m_changing = frameRegion(rect() & box.marginsAdded(glowShadow(Qt::black).reach()), box,
                             int(std::ceil(kRadius)));
    QWidget::resizeEvent(event);
}

QRectF StyledTextInput::boxRect() const {
    return QRectF(kShadowRoom, kShadowRoom, kWidth, kHeight);
}

void StyledTextInput::fitFieldHeight() {
    // One to three lines, growing with the text.
    const int lines = std::clamp(m_field->document()->lineCount(), 1, 3);
    const int lineHeight = QFontMetrics(m_field->font()).lineSpacing();
    m_field->setFixedHeight(lines * lineHeight + 14);
}

const QImage& StyledTextInput::stillLayer() {
    // Drawing over is associative: the black shadow and the box's fill, which never change, can
    // be put together once and laid over the glow, whose colour changes, in one copy.
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * ratio).toSize();
    if (m_still.size() != size || !qFuzzyCompare(m_still.devicePixelRatio(), ratio)) {
        m_still = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_still.setDevicePixelRatio(ratio);
        m_still.fill(Qt::transparent);
        QPainter painter(&m_still);
        painter.setRenderHint(QPainter::Antialiasing);
        m_shadowPainter.paint(painter, boxRect(), kRadius, kDropShadow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(darkTheme().colors.secondary);
        painter.drawRoundedRect(boxRect().adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    return m_still;
}

void StyledTextInput::ensureGlowLayers() {
    const qreal ratio = devicePixelRatioF();
    if (m_glow.hasLayersFor((QSizeF(size()) * ratio).toSize()))
        return;
    QImage glow((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    glow.setDevicePixelRatio(ratio);
    glow.fill(Qt::transparent);
    {
        QPainter painter(&glow);
        painter.setRenderHint(QPainter::Antialiasing);
        m_shadowPainter.paint(painter, boxRect(), kRadius, glowShadow(Qt::white));
    }
    m_glow.setLayers(glow, stillLayer());
}

void StyledTextInput::paintLayers(QPainter& painter, const QRect& part) {
    // The glow, then the black shadow and the box's fill; the still layer is clear beyond the
    // black shadow's reach.
    painter.setRenderHint(QPainter::Antialiasing);
    m_shadowPainter.paint(painter, boxRect(), kRadius, glowShadow(glowColour()));
    drawImagePart(painter, stillLayer(),
                  part & boxRect().toAlignedRect().marginsAdded(kDropShadow.reach()));
}

void StyledTextInput::paintBorder(QPainter& painter, const QRect& part) {
    const ColorScheme& colors = darkTheme().colors;
    const QRectF box = boxRect();
    if (!part.intersects(box.toAlignedRect()))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    m_border.paint(painter, box, kRadius, box.topRight(), glowColour(), box.bottomLeft(),
                   blendColours(colors.inverseSurface, colors.primary, m_t));
}

void StyledTextInput::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    ensureGlowLayers();
    m_glow.setGlowColour(glowColour());
    const bool composed = m_glow.paint(painter, event->region());
    for (const QRect& part : paintParts(event->region())) {
        painter.setClipRect(part);
        if (!composed)
            paintLayers(painter, part);
        paintBorder(painter, part);
    }
}

bool StyledTextInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter) {
            if (m_actions.submit)
                m_actions.submit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StyledTextInput::mousePressEvent(QMouseEvent* event) {
    // The whole box takes the user to the field, not only its few lines of text.
    if (boxRect().contains(event->position())) {
        m_field->setFocus(Qt::MouseFocusReason);
        m_field->moveCursor(QTextCursor::End);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void StyledTextInput::hideEvent(QHideEvent* event) {
    // Hidden (not minimised), it keeps no image only for drawing; they are made again when
    // it next paints.
    if (!event->spontaneous()) {
        m_still = QImage();
        m_glow.releaseLayers();
    }
    QWidget::hideEvent(event);
}
