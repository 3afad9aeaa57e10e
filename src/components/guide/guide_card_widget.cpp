/*
 * Builds and paints the guide's card: a column with the step counter, a bold title, a scrollable
 * description and a row of Back, Skip and forward buttons, drawn on a rounded surface over layered
 * shadows. The constructor sets contents margins equal to the widest reach of those shadows, so
 * the shadows are painted in that margin and the card itself is contentsRect(). The owner calls
 * showStep to fill in one step, then fitToWidth to size the description area and learn the card's
 * height, and sets the geometry to that box plus contentsMargins(). The buttons only emit signals;
 * moving between steps is left to whoever listens.
 */
#include "components/guide/guide_card_widget.h"

#include "components/guide/guide_button.h"
#include "components/text_label.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTitleGap = 10;
constexpr int kDescriptionGap = 8;
constexpr int kButtonGap = 14;

// The shadows of a surface raised to elevation 14, layered as the usual Material shadows are
// (between those of 12 and 16), in the theme's shadow colour.
QList<BoxShadow> elevation14Shadows() {
    const QColor themed = darkTheme().colors.shadow;
    const QColor base = themed.isValid() ? themed : QColor(Qt::black);
    // Each layer is a copy of the base colour with its own alpha, shifted straight down by dy.
    const auto layer = [&base](qreal dy, qreal blur, qreal spread, int alpha) {
        QColor color = base;
        color.setAlpha(alpha);
        return BoxShadow{color, QPointF(0, dy), blur, spread};
    };
    return {layer(7, 9, -4, 0x33), layer(14, 21, 2, 0x24), layer(5, 26, 4, 0x1F)};
}

// Takes, for each side, the largest margin any one shadow needs, so every layer fits; an empty
// list gives zero margins.
QMargins reachOf(const QList<BoxShadow>& shadows) {
    QMargins reach;
    for (const BoxShadow& shadow : shadows) {
        const QMargins m = shadow.reach();
        reach = QMargins(std::max(reach.left(), m.left()), std::max(reach.top(), m.top()),
                         std::max(reach.right(), m.right()), std::max(reach.bottom(), m.bottom()));
    }
    return reach;
}

} // namespace

GuideCardWidget::GuideCardWidget(QWidget* parent)
    : QWidget(parent)
    , m_shadows(elevation14Shadows()) {
    const AppTheme& theme = darkTheme();
    const QColor ink = theme.colors.onSurface;
    // The shadows are painted into these margins, so fitToWidth and paintEvent both work on the
    // area inside them.
    setContentsMargins(reachOf(m_shadows));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    m_step = textLabel(QString(), theme.text.labelMedium, theme.colors.outlineVariant, this);
    m_step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_step);
    column->addSpacing(kTitleGap);

    QFont titleFont = theme.text.titleMedium;
    titleFont.setWeight(QFont::Bold);
    m_title = textLabel(QString(), titleFont, ink, this);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(kDescriptionGap);

    m_descriptionArea = new QScrollArea(this);
    m_descriptionArea->setFrameShape(QFrame::NoFrame);
    // With the widget resizable and no horizontal bar, the label is held to the viewport's width
    // and wraps instead of scrolling sideways.
    m_descriptionArea->setWidgetResizable(true);
    m_descriptionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An unfilled viewport lets the card's surface show behind the description.
    m_descriptionArea->viewport()->setAutoFillBackground(false);
    m_descriptionArea->verticalScrollBar()->setStyleSheet(thinScrollBarStyle(0, 0));
    // Not a stop of its own for Tab: the card's buttons keep the focus, and Page Up and Page
    // Down scroll a long description from there; screen readers read the text itself.
    m_descriptionArea->setFocusPolicy(Qt::NoFocus);
    m_description = textLabel(QString(), theme.text.bodyMedium, ink, m_descriptionArea);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionArea->setWidget(m_description);
    m_description->setAutoFillBackground(false); // the scroll area turns it on
    column->addWidget(m_descriptionArea);
    column->addSpacing(kButtonGap);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    m_back = new GuideButton(
        tr("Back"), false, [this] { emit backPressed(); }, this);
    m_skip = new GuideButton(
        tr("Skip"), false, [this] { emit skipPressed(); }, this);
    m_forward = new GuideButton(
        tr("Next"), true, [this] { emit forwardPressed(); }, this);
    buttons->addWidget(m_back);
    buttons->addWidget(m_skip);
    // The stretch pushes the forward button to the right end while Back and Skip stay at the left.
    buttons->addStretch(1);
    buttons->addWidget(m_forward);
    column->addLayout(buttons);
}

void GuideCardWidget::showStep(int index, int count, const InteractiveGuideStep& step) {
    // index is zero-based and the label one-based: index 2 of 5 reads "Step 3/5".
    m_step->setText(tr("Step %1/%2").arg(index + 1).arg(count));
    m_title->setText(step.title);
    m_description->setText(step.description);
    // A new step always starts with its description scrolled to the top.
    m_descriptionArea->verticalScrollBar()->setValue(0);
    m_back->setVisible(index > 0);
    const bool last = index == count - 1;
    // A step's own label wins; otherwise the last step says Finish and every other step says Next.
    m_forward->setLabel(step.forwardLabel.value_or(last ? tr("Finish") : tr("Next")));
    setAccessibleName(step.title);
    setAccessibleDescription(step.description);
}

void GuideCardWidget::setForwardEnabled(bool enabled) {
    m_forward->setEnabled(enabled);
}

// The sum mirrors the column layout: padding, step label, the three gaps, title, description and
// the tallest button. For width 360 the inner width is 328; a description needing 200 there is
// held to 130 and scrolls.
int GuideCardWidget::fitToWidth(int width) {
    const int inner = std::max(0, width - 2 * kPadding);
    const int description =
        std::min(m_description->heightForWidth(inner), kDescriptionMaximumHeight);
    // A fixed height makes the layout give the area exactly the height counted in the sum below.
    m_descriptionArea->setFixedHeight(std::max(0, description));
    const int buttons = std::max(
        {m_back->sizeHint().height(), m_skip->sizeHint().height(), m_forward->sizeHint().height()});
    return 2 * kPadding + m_step->sizeHint().height() + kTitleGap + m_title->heightForWidth(inner) +
           kDescriptionGap + description + kButtonGap + buttons;
}

void GuideCardWidget::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = m_descriptionArea->verticalScrollBar();
    // Page Up and Page Down move the description by one page and are consumed here; every other
    // key goes on to QWidget's handling.
    switch (event->key()) {
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void GuideCardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // contentsRect() is the card without the shadow margins; each shadow is painted around it in
    // list order, and the surface is drawn last so it covers their inner parts.
    const QRectF card = contentsRect();
    for (const BoxShadow& shadow : m_shadows)
        m_painter.paint(p, card, kRadius, shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.surface);
    p.drawRoundedRect(card, kRadius, kRadius);
}
