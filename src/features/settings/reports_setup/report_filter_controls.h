#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class FilterChip;
class OutlinedBox;
class QLabel;
class QLineEdit;
class SearchableDropDown;
class SuggestionList;
class WrapLayout;

// What the page knows about one filter at a redraw.
struct FilterState {
    const Json* value = nullptr;  // the filter's entry of the filter values, if any
    Json options = Json::array(); // loaded options of a dynamic filter
    bool loading = false;
    std::optional<QString> error;
};

// The control of one filter of the chosen tool. It shows what the page tells it and hands
// every change of the user's to the page, which stores it and redraws.
class ReportFilterControl : public QWidget {
    Q_OBJECT

public:
    using Change = std::function<void(const QString& key, Json value)>;

    // The control for the option's type; nothing for options of other types.
    static ReportFilterControl* create(const QString& key, const Json& option, Change onChange,
                                       QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    const QString& label() const { return m_label; }
    virtual void showState(const FilterState& state) = 0;

protected:
    ReportFilterControl(const QString& key, const QString& label, Change onChange, QWidget* parent);
    void change(Json value) { m_onChange(m_key, std::move(value)); }

private:
    QString m_key;
    QString m_label;
    Change m_onChange;
};

// A drop-down of the filter's choices; it shows the value only when a choice has it.
class SingleSelectFilter : public ReportFilterControl {
    Q_OBJECT

public:
    SingleSelectFilter(const QString& key, const Json& option, Change onChange, QWidget* parent);
    SearchableDropDown* field() const { return m_field; }
    void showState(const FilterState& state) override;

private:
    SearchableDropDown* m_field;
    QStringList m_values;
};

// The label, a chip per choice, and "All <label>" while nothing is chosen.
class MultiSelectFilter : public ReportFilterControl {
    Q_OBJECT

public:
    MultiSelectFilter(const QString& key, const Json& option, Change onChange, QWidget* parent);
    const QList<FilterChip*>& chips() const { return m_chips; }
    QLabel* allLabel() const { return m_all; }
    void showState(const FilterState& state) override;

private:
    QList<FilterChip*> m_chips;
    WrapLayout* m_chipRow;
    QStringList m_values;
    QStringList m_current;
    QLabel* m_all;
};

// Options loaded from the service: a search field offering the unselected ones (a loading box
// or an error box instead while they load or after they failed), and a removable chip per
// selected id.
class DynamicSelectFilter : public ReportFilterControl {
    Q_OBJECT

public:
    DynamicSelectFilter(const QString& key, const Json& option, Change onChange, QWidget* parent);

    OutlinedBox* loadingBox() const { return m_loadingBox; }
    OutlinedBox* searchBox() const { return m_searchBox; }
    OutlinedBox* errorBox() const { return m_errorBox; }
    QLineEdit* searchField() const { return m_edit; }
    // The options offered under the field while they are shown.
    SuggestionList* suggestions() const { return m_suggestions; }
    // The options offered for the typed text, by name.
    QStringList offeredNames() const;
    QList<FilterChip*> chips() const;
    // Takes the option as a choice from the list would.
    void chooseOption(const QString& id);
    void showState(const FilterState& state) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openOptions();
    // The unselected options whose name holds the typed text, as (id, name).
    QList<std::pair<QString, QString>> offered() const;
    QString nameForId(const QString& id) const;

    OutlinedBox* m_loadingBox;
    OutlinedBox* m_searchBox;
    OutlinedBox* m_errorBox;
    QLineEdit* m_edit;
    SuggestionList* m_suggestions;
    // The ids of the options the list shows, in its order.
    QStringList m_shownIds;
    QWidget* m_chipBox;
    WrapLayout* m_chipRow;
    QStringList m_selection;
    Json m_options = Json::array();
};
