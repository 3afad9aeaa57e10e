/*
 * Builds one settings row as a vertical stack: a lines widget with a right-aligned warning line,
 * the title beside its arrow button and an optional description, then a divider drawn across the
 * whole row. The constructor creates every child once. setWarning afterwards only changes the
 * warning text and whether its line shows, so it can run again while the row is on screen. Each
 * time, describeArrow rebuilds the arrow's accessible description from the warning and the
 * description, so a screen reader announces them together with the button.
 */
#include "features/settings/list_item_navigation_widget.h"

#include "components/icon_button_widget.h"
#include "components/settings_icons.h"
#include "components/text_label.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kArrowSize = 26;
constexpr int kWarningIconSize = 16;
constexpr int kDividerHeight = 20;

// A 20 high band with the thinnest line the screen can draw across its middle.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(kDividerHeight);
        // Presses pass through to what lies below, so the band never takes a click meant for the
        // row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(darkTheme().colors.outlineVariant, 0); // cosmetic: one device pixel
        p.setPen(pen);
        // Half the band's height: with kDividerHeight of 20 the line runs at y = 10.
        const qreal y = height() / 2.0;
        p.drawLine(QPointF(0, y), QPointF(width(), y));
    }
};

} // namespace

ListItemNavigationWidget::ListItemNavigationWidget(QString title,
                                                   std::optional<QString> description,
                                                   std::optional<QString> warning,
                                                   std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_description(std::move(description))
    , m_warning(std::move(warning)) {
    const AppTheme& theme = darkTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Every text line goes into m_lines, and the divider is added to the outer layout after it, so
    // the two stay separate.
    m_lines = new QWidget(this);
    auto* column = new QVBoxLayout(m_lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addWidget(m_lines);

    // The warning line is built even when there is no warning, so setWarning only has to hide or
    // show it.
    m_warningLine = new QWidget(m_lines);
    auto* line = new QHBoxLayout(m_warningLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // The stretch in front of the icon pushes the icon and the text to the right edge.
    line->addStretch(1);
    auto* icon = new QLabel(m_warningLine);
    icon->setPixmap(settings_icons::infoOutline(kWarningIconSize, theme.colors.error)
                        .pixmap(kWarningIconSize, kWarningIconSize));
    icon->setFixedSize(kWarningIconSize, kWarningIconSize);
    icon->setAccessibleName(tr("Warning"));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    // Starts empty; its text comes from the setWarning call at the end of the constructor.
    m_warningLabel = textLabel(QString(), theme.text.bodySmall, theme.colors.error, m_warningLine);
    line->addWidget(m_warningLabel, 0, Qt::AlignVCenter);
    column->addWidget(m_warningLine);

    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    QFont titleFont = theme.text.titleMedium;
    titleFont.setWeight(QFont::Normal);
    auto* titleLabel = textLabel(m_title, titleFont, theme.colors.onInverseSurface, m_lines);
    // Wrapping lets a long title take more lines, and stretch 1 gives it all the width the arrow
    // leaves.
    titleLabel->setWordWrap(true);
    titleLine->addWidget(titleLabel, 1, Qt::AlignVCenter);
    // A theme with no valid tertiary colour falls back to the secondary one.
    const QColor arrowColor =
        theme.colors.tertiary.isValid() ? theme.colors.tertiary : theme.colors.secondary;
    // The title also serves as the button's name, and onPressed is moved into the button here.
    m_arrow = new IconButtonWidget(settings_icons::arrowCircleRight(kArrowSize, arrowColor),
                                   kArrowSize, m_title, std::move(onPressed), m_lines);
    titleLine->addWidget(m_arrow, 0, Qt::AlignVCenter);
    column->addLayout(titleLine);

    // An empty description counts as none: no label is made and m_descriptionLabel stays null.
    if (m_description && !m_description->isEmpty()) {
        m_descriptionLabel =
            textLabel(*m_description, theme.text.bodyMedium, theme.colors.outlineVariant, m_lines);
        m_descriptionLabel->setWordWrap(true);
        column->addWidget(m_descriptionLabel);
    }
    outer->addWidget(new Divider(this));
    // m_warning is moved out and back in, so the first warning goes through the same steps as a
    // later change.
    setWarning(std::move(m_warning));
}

void ListItemNavigationWidget::setWarning(std::optional<QString> warning) {
    m_warning = std::move(warning);
    m_warningLabel->setText(m_warning.value_or(QString()));
    // An empty warning text still shows the line; only an absent value hides it.
    m_warningLine->setVisible(m_warning.has_value());
    describeArrow();
}

void ListItemNavigationWidget::describeArrow() {
    // Read out with the button, as the eye takes them in beside it.
    QStringList about;
    if (m_warning)
        about.append(*m_warning);
    if (m_description && !m_description->isEmpty())
        about.append(*m_description);
    // With neither a warning nor a description this sets an empty text, clearing any earlier one.
    m_arrow->setAccessibleDescription(about.join(u' '));
}
