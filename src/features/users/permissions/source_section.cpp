/*
 * Builds the source area of the permissions page and shows a view prepared elsewhere. Non-clients
 * get a source drop-down and, when tenants apply, a searchable tenant chooser; clients get a
 * read-only datasource box and either a tenancy chooser or a tenancy box. showView sets every
 * part's visibility and contents from a SourceSectionView, with the source combo box's signals
 * blocked while its index is set. User picks are passed on through sourceChosen, tenantChosen and
 * tenancyChosen.
 */
#include "features/users/permissions/source_section.h"

#include "components/drop_down_field.h"
#include "components/wrap_anywhere_label.h"
#include "features/users/permissions/permission_members.h"
#include "theme/dark_theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A caption over a value on a rounded, slightly darker box, across the full width.
class InfoBox : public QWidget {
public:
    // value is an out parameter: the caller's pointer is set to the created value label, so the
    // owner can change its text later.
    InfoBox(const QString& caption, QLabel*& value, QWidget* parent)
        : QWidget(parent) {
        const AppTheme& theme = darkTheme();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        auto* title = new QLabel(caption, this);
        QFont bold = theme.text.labelMedium;
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        // The service's names of the source and the tenancy.
        value = new WrapAnywhereLabel(QString(), this);
        value->setFont(theme.text.bodyMedium);
        value->setAccessibleName(caption);
        // Both labels take the surface text colour and are stacked caption first, then value.
        for (QLabel* label : {title, value}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, theme.colors.onSurface);
            label->setPalette(palette);
            column->addWidget(label);
        }
    }

protected:
    // Paints only the rounded background; the labels draw themselves on top of it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(darkTheme().colors.outline);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// Replaces the chooser's items only when they changed, so an open list stays open.
void showItems(SearchableDropDown& chooser, QList<SearchableDropDown::Item>& shown,
               const QList<SearchableDropDown::Item>& items, int index) {
    // Items count as the same when labels and search keys match one by one; any other field of an
    // item is not compared.
    const bool same =
        shown.size() == items.size() &&
        std::equal(shown.begin(), shown.end(), items.begin(), [](const auto& x, const auto& y) {
            return x.label == y.label && x.searchKeys == y.searchKeys;
        });
    if (!same) {
        chooser.setItems(items);
        shown = items;
    }
    // The index is set even when the items are kept, so the selection follows the view.
    chooser.setCurrentIndex(index);
}

} // namespace

SourceSection::SourceSection(const QStringList& sources, QWidget* parent)
    : QWidget(parent)
    , m_sources(sources) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Each entry pairs the formatted label with the raw key, as "Google Drive" with
    // "google_drive".
    std::vector<std::pair<QString, QString>> entries;
    for (const QString& key : sources)
        entries.emplace_back(permission_members::formatText(key), key);
    m_source = new DropDownField(QStringLiteral("Select a data source"), std::move(entries), this);
    // With no sources the drop-down is disabled.
    m_source->setEnabled(!sources.isEmpty());
    column->addWidget(m_source);
    m_tenants = new SearchableDropDown(QStringLiteral("Choose tenant"), this);
    column->addWidget(m_tenants);

    // InfoBox's constructor sets m_datasource here, and m_tenancy below, to its value label.
    m_datasourceBox = new InfoBox(QStringLiteral("Datasource"), m_datasource, this);
    column->addWidget(m_datasourceBox);
    m_tenancies = new SearchableDropDown(QStringLiteral("Choose tenancy"), this);
    column->addWidget(m_tenancies);
    m_tenancyBox = new InfoBox(QStringLiteral("Tenancy"), m_tenancy, this);
    column->addWidget(m_tenancyBox);

    connect(m_source, &DropDownField::chosen, this, &SourceSection::sourceChosen);
    connect(m_tenants, &SearchableDropDown::chosen, this, &SourceSection::tenantChosen);
    connect(m_tenancies, &SearchableDropDown::chosen, this, &SourceSection::tenancyChosen);
}

void SourceSection::showView(const SourceSectionView& view) {
    m_source->setVisible(!view.forClient);
    {
        const QSignalBlocker quiet(m_source->comboBox());
        // indexOf gives -1 for a missing or unlisted source, and index -1 clears the combo box's
        // selection.
        const qsizetype at = view.selectedSource ? m_sources.indexOf(*view.selectedSource) : -1;
        m_source->comboBox()->setCurrentIndex(int(at));
    }
    m_tenants->setVisible(!view.forClient && view.showTenants);
    // Items are updated only while the chooser is visible, so m_shownTenants keeps the last list
    // shown.
    if (!view.forClient && view.showTenants)
        showItems(*m_tenants, m_shownTenants, view.tenants, view.tenantIndex);

    m_datasourceBox->setVisible(view.forClient);
    // The text is set even while its box is hidden.
    m_datasource->setText(view.datasource);
    m_tenancies->setVisible(view.forClient && view.showTenancies);
    if (view.forClient && view.showTenancies)
        showItems(*m_tenancies, m_shownTenancies, view.tenancies, view.tenancyIndex);
    // A client sees either the tenancy chooser or the tenancy box, never both.
    m_tenancyBox->setVisible(view.forClient && !view.showTenancies);
    m_tenancy->setText(view.tenancy);
}
