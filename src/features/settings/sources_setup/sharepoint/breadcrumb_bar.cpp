/*
 * Shows a folder path as one horizontally scrolling row, which setPath rebuilds in full on each
 * call, with m_steps and m_links indexed by step. Link buttons emit stepPressed with their step
 * index minus one, and link() maps an index back the same way.
 */
#include "features/settings/sources_setup/sharepoint/breadcrumb_bar.h"

#include "components/text_button.h"
#include "components/text_label.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

QFont stepFont() {
    QFont font = darkTheme().text.titleMedium;
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

BreadcrumbBar::BreadcrumbBar(QWidget* parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setFixedHeight(4);
    viewport()->setAutoFillBackground(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setWidget(m_row);
    m_row->setAutoFillBackground(false); // setWidget turns it on
    setFixedHeight(QFontMetrics(stepFont()).height() + 14);
    setAccessibleName(QStringLiteral("Folder path"));
}

void BreadcrumbBar::setPath(const QString& root, const QStringList& folders) {
    // Old widgets are hidden at once and deleted later, so they vanish before the new row is laid
    // out even though deletion waits for the event loop; the stretch item has no widget and is
    // only deleted.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_links.clear();
    m_steps = QStringList{root} + folders;
    const AppTheme& theme = darkTheme();
    const QFont font = stepFont();
    QFont linkFont = font;
    linkFont.setUnderline(true);
    for (int i = 0; i < m_steps.size(); ++i) {
        if (i > 0) {
            QLabel* separator = textLabel(QStringLiteral("›"), font, theme.colors.onSurface, m_row);
            separator->setContentsMargins(6, 0, 6, 0);
            m_layout->addWidget(separator);
        }
        const QString& name = m_steps[i];
        // Example: root "Documents" with folders A and B gives steps [Documents, A, B]. Documents
        // emits -1, A emits 0, and B, the last, is a plain label with a nullptr link.
        const int index = i - 1; // the root is -1
        if (i + 1 == m_steps.size()) {
            m_layout->addWidget(textLabel(name, font, theme.colors.onSurface, m_row));
            m_links.append(nullptr);
            continue;
        }
        auto* button = new QPushButton(m_row);
        // A button reads "&" as a shortcut mark; doubled, the name shows as it is.
        QString shown = name;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        setUpTextButton(*button, shown, [this, index] { emit stepPressed(index); });
        button->setAccessibleName(name);
        button->setFlat(true);
        button->setFont(linkFont);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; "
                                             "background: transparent; }")
                                  .arg(theme.colors.primary.name()));
        m_layout->addWidget(button);
        m_links.append(button);
    }
    // The trailing stretch keeps the steps packed to the left.
    m_layout->addStretch(1);
}

QStringList BreadcrumbBar::steps() const {
    return m_steps;
}

QAbstractButton* BreadcrumbBar::link(int index) const {
    const int step = index + 1;
    // The index is shifted by one to reach m_links; any out-of-range index, including one below
    // -1, gives nullptr.
    return step >= 0 && step < m_links.size() ? m_links[step] : nullptr;
}
