#pragma once

#include "components/searchable_drop_down.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class DropDownField;
class QLabel;

// What the source section shows; the page derives it from its state.
struct SourceSectionView {
    bool forClient = false;
    // Agents and the lead: the chosen source (shown only when it is among the sources) and the
    // tenant chooser.
    std::optional<QString> selectedSource;
    bool showTenants = false;
    QList<SearchableDropDown::Item> tenants;
    int tenantIndex = -1;
    // A client: the labels, or the tenancy chooser in place of the "Tenancy" label.
    QString datasource;
    bool showTenancies = false;
    QList<SearchableDropDown::Item> tenancies;
    int tenancyIndex = -1;
    QString tenancy;
};

// The data-source part of the permissions page: the source drop-down with the tenant chooser
// below it, or for a client the "Datasource" and "Tenancy" labels (or the tenancy chooser).
class SourceSection : public QWidget {
    Q_OBJECT

public:
    // The sources' keys, in order; the drop-down is disabled without any.
    explicit SourceSection(const QStringList& sources, QWidget* parent = nullptr);

    void showView(const SourceSectionView& view);

    DropDownField* sourceField() const { return m_source; }
    SearchableDropDown* tenantChooser() const { return m_tenants; }
    SearchableDropDown* tenancyChooser() const { return m_tenancies; }
    QWidget* datasourceBox() const { return m_datasourceBox; }
    QLabel* datasourceValue() const { return m_datasource; }
    QWidget* tenancyBox() const { return m_tenancyBox; }
    QLabel* tenancyValue() const { return m_tenancy; }

signals:
    void sourceChosen(const QString& key);
    void tenantChosen(int index);
    void tenancyChosen(int index);

private:
    QStringList m_sources;
    DropDownField* m_source;
    SearchableDropDown* m_tenants;
    QList<SearchableDropDown::Item> m_shownTenants;
    QWidget* m_datasourceBox;
    QLabel* m_datasource;
    SearchableDropDown* m_tenancies;
    QList<SearchableDropDown::Item> m_shownTenancies;
    QWidget* m_tenancyBox;
    QLabel* m_tenancy;
};
