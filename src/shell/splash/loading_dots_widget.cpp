#include "shell/splash/loading_dots_widget.h"

#include "components/seen_watch.h"
#include "theme/dark_theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kDot = 14;
constexpr int kGap = 6; // on each side of a dot
constexpr int kDots = 3;

} // namespace

LoadingDotsWidget::LoadingDotsWidget(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this)) {
    // One second up, one second back down, for as long as the dots are shown.
    m_animation->setDuration(2000);
    m_animation->setStartValue(0.0);
    m_animation->setKeyValueAt(0.5, 1.0);
    m_animation->setEndValue(0.0);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_value = value.toDouble();
        update();
    });
    setFixedSize(sizeHint());
    setAccessibleName(tr("Loading"));
    new SeenLoop(this, m_animation);
}

double LoadingDotsWidget::dotScale(int index, double t) {
    const double begin = index * 0.2;
    const double progress = std::clamp((t - begin) / (1.0 - begin), 0.0, 1.0);
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    return 0.5 + 0.7 * curve.valueForProgress(progress);
}

bool LoadingDotsWidget::animating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize LoadingDotsWidget::sizeHint() const {
    // Room for a dot at its largest (1.2 x) in the middle of each slot.
    return {kDots * (kDot + 2 * kGap), int(kDot * 1.2) + 2};
}

void LoadingDotsWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(darkTheme().colors.shadow);
    for (int i = 0; i < kDots; ++i) {
        const double radius = kDot / 2.0 * dotScale(i, m_value);
        const QPointF centre(kGap + kDot / 2.0 + i * (kDot + 2 * kGap), height() / 2.0);
        p.drawEllipse(centre, radius, radius);
    }
}
