#include "app/pages/placeholder_page.h"

#include "app/window/window_header_bar_widget.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& routeName, bool withTitleBar, QWidget* parent)
    : QWidget(parent)
    , m_routeName(routeName)
    , m_ownBackground(withTitleBar) {
    setObjectName(QStringLiteral("placeholder_%1").arg(routeName));
    auto* column = new QVBoxLayout(this);
    // Without its own title bar, the top margin keeps the label out of the strip where a shell's
    // header bar of that height lies.
    column->setContentsMargins(0, withTitleBar ? 0 : WindowHeaderBarWidget::kHeight, 0, 0);
    if (withTitleBar)
        column->addWidget(new WindowHeaderBarWidget(nullptr, nullptr, this));
    auto* label = new QLabel(routeName, this);
    // Plain text, so a route name is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(darkTheme().text.headlineMedium);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, darkTheme().colors.onPrimary);
    label->setPalette(palette);
    // A stretch of 1 lets the label take all the height left under the header.
    column->addWidget(label, 1);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
    if (!m_ownBackground)
        return; // the shell's background shows through
    QPainter p(this);
    p.fillRect(rect(), darkTheme().colors.inverseSurface);
}
