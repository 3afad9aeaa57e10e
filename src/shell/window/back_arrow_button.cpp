#include "shell/window/back_arrow_button.h"

#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QShortcut>

namespace {

QIcon arrowGlyph() {
    return app_icons::drawnIcon(BackArrowButton::kIconSize, darkTheme().colors.onInverseSurface,
                                2.0, [](QPainter& p) {
                                    p.drawLine(QPointF(19, 12), QPointF(5, 12));
                                    p.drawPolyline(QPolygonF{{11, 6}, {5, 12}, {11, 18}});
                                });
}

} // namespace

BackArrowButton::BackArrowButton(std::function<void()> onBack, QWidget* parent)
    : WindowIconButtonWidget(arrowGlyph(), kIconSize, tr("Back"), std::move(onBack), parent) {
    // A window shortcut, so Escape works wherever the focus is on the page, or when nothing has
    // it; an open dialog takes Escape first (see OverlayLayer).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (isEnabled())
            click();
    });
}
