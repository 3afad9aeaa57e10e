/*
 * Shows the program's version as a faint, right-aligned label on a fixed-height row that ignores
 * the mouse.
 */
#include "components/info_footer_widget.h"

#include "build_config.h"
#include "theme/dark_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kRowHeight = 25;
constexpr int kMargin = 8;

} // namespace

const QString& InfoFooterWidget::versionText() {
    // Worked out on the first call only; an empty application version falls back to the version
    // built into the program.
    static const QString version = [] {
        const QString declared = QCoreApplication::applicationVersion();
        return declared.isEmpty() ? QString::fromLatin1(build_config::kVersion) : declared;
    }();
    return version;
}

InfoFooterWidget::InfoFooterWidget(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this)) {
    const AppTheme& theme = darkTheme();
    // Plain text, so the version string is never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme.text.labelSmall);
    QColor faint = theme.colors.onPrimary;
    faint.setAlpha(62);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, faint);
    m_label->setPalette(palette);
    m_label->setText(tr("Version: ") + versionText());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->addStretch(1);
    row->addWidget(m_label, 0, Qt::AlignRight | Qt::AlignVCenter);
    // 25 for the row plus 8 above and 8 below: 41 in all.
    setFixedHeight(kRowHeight + 2 * kMargin);
    // Clicks pass through the footer to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString InfoFooterWidget::text() const {
    return m_label->text();
}
