/*
 * Builds the three kinds of filter control, each of which only displays state. showState redraws
 * the control from what the page passes in, and every user action goes out through change to the
 * page's callback, which stores the value and calls showState again. create picks the class from
 * the option's kind. A single select sends one text, while a multi select and a dynamic select
 * send a JSON list of texts. The dynamic control switches between its loading, search and error
 * boxes, offers its unselected options in a suggestion list, and rebuilds its removable chips at
 * every redraw.
 */
#include "features/settings/reports_setup/report_filter_controls.h"

#include "components/filter_chip.h"
#include "components/outlined_box.h"
#include "components/progress_indicator_widget.h"
#include "components/searchable_drop_down.h"
#include "components/suggestion_list.h"
#include "components/wrap_layout.h"
#include "features/settings/reports_setup/report_rules.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

using namespace report_rules;

namespace {

QLabel* greyLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps a label from being read as rich text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, darkTheme().colors.outlineVariant);
    label->setPalette(palette);
    return label;
}

QVBoxLayout* columnOf(QWidget* widget) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QIcon magnifier(const QColor& color) {
    return app_icons::drawnIcon(20, color, 2, [](QPainter& p) {
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20, 20));
    });
}

} // namespace

ReportFilterControl::ReportFilterControl(const QString& key, const QString& label, Change onChange,
                                         QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_label(label)
    , m_onChange(std::move(onChange)) {
    setAccessibleName(label);
}

ReportFilterControl* ReportFilterControl::create(const QString& key, const Json& option,
                                                 Change onChange, QWidget* parent) {
    // An option of no known kind falls into the single-select case, whose second check then
    // returns nullptr.
    switch (kindOf(option).value_or(FilterKind::singleSelect)) {
    case FilterKind::singleSelect:
        if (!kindOf(option))
            return nullptr;
        return new SingleSelectFilter(key, option, std::move(onChange), parent);
    case FilterKind::multiSelect:
        return new MultiSelectFilter(key, option, std::move(onChange), parent);
    case FilterKind::dynamicMultiSelect:
        return new DynamicSelectFilter(key, option, std::move(onChange), parent);
    }
    // Reached only when the kind matches none of the cases above.
    return nullptr;
}

SingleSelectFilter::SingleSelectFilter(const QString& key, const Json& option, Change onChange,
                                       QWidget* parent)
    : ReportFilterControl(key, filterLabel(key, option), std::move(onChange), parent) {
    m_field = new SearchableDropDown(label(), this);
    columnOf(this)->addWidget(m_field);
    QList<SearchableDropDown::Item> items;
    // Each choice's label goes into the drop-down and its value into m_values at the same index,
    // so a chosen index maps straight to a value.
    for (const Json& choice : objectEntries(option.value("choices", Json()))) {
        const QString text = textOr(choice, "label", QString());
        items.append({text, {text}});
        // A choice without a value stores the text "null".
        m_values.append(textOr(choice, "value", QStringLiteral("null")));
    }
    m_field->setItems(items);
    connect(m_field, &SearchableDropDown::chosen, this, [this](int index) {
        // An index outside the list, such as -1, sends no change.
        if (index >= 0 && index < m_values.size())
            change(json::toStd(m_values[index]));
    });
}

// The value is matched by its text form against m_values; indexOf gives -1 on no match, and a
// filter with no value also clears the field.
void SingleSelectFilter::showState(const FilterState& state) {
    // A value none of the choices has (one read from an edited row) shows nothing.
    m_field->setCurrentIndex(state.value ? int(m_values.indexOf(json::textForm(*state.value)))
                                         : -1);
}

MultiSelectFilter::MultiSelectFilter(const QString& key, const Json& option, Change onChange,
                                     QWidget* parent)
    : ReportFilterControl(key, filterLabel(key, option), std::move(onChange), parent) {
    const AppTheme& theme = darkTheme();
    QVBoxLayout* column = columnOf(this);
    column->addWidget(greyLabel(label(), theme.text.bodyMedium, this));
    column->addSpacing(6);
    auto* chipBox = new QWidget(this);
    auto* chipRow = m_chipRow = new WrapLayout(8, 4, chipBox);
    for (const Json& choice : objectEntries(option.value("choices", Json()))) {
        const QString value = textOr(choice, "value", QStringLiteral("null"));
        auto* chip =
            new FilterChip(textOr(choice, "label", value), FilterChip::Kind::selectable, chipBox);
        chipRow->addWidget(chip);
        m_chips.append(chip);
        m_values.append(value);
        // The value is captured by copy, so each chip's handler names its own choice.
        connect(chip, &QAbstractButton::toggled, this, [this, value](bool selected) {
            // The next list starts from m_current, the last state the page showed, not from the
            // chips; the chips follow the page at the next showState.
            QStringList next = m_current;
            if (selected)
                next.append(value);
            else
                next.removeAll(value);
            Json list = Json::array();
            for (const QString& v : next)
                list.push_back(json::toStd(v));
            change(std::move(list));
        });
    }
    column->addWidget(chipBox);
    QFont small = theme.text.bodySmall;
    small.setItalic(true);
    // Shown only while nothing is chosen; showState switches it.
    m_all = greyLabel(QStringLiteral("All ") + label(), small, this);
    m_all->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_all);
}

void MultiSelectFilter::showState(const FilterState& state) {
    m_current = textList(state.value);
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        // Blocking the chip's signals stops setChecked from emitting toggled and sending a change
        // back to the page.
        const QSignalBlocker quiet(m_chips[i]);
        m_chips[i]->setChecked(m_current.contains(m_values[i]));
        m_chips[i]->updateGeometry();
    }
    // A chip's width follows its tick; the row is laid out again with the new widths.
    m_chipRow->invalidate();
    m_all->setVisible(m_current.isEmpty());
}

DynamicSelectFilter::DynamicSelectFilter(const QString& key, const Json& option, Change onChange,
                                         QWidget* parent)
    : ReportFilterControl(key, filterLabel(key, option), std::move(onChange), parent) {
    const AppTheme& theme = darkTheme();
    QVBoxLayout* column = columnOf(this);

    // Made without a parent and handed to the loading box as its content.
    auto* spinner = new ProgressIndicatorWidget;
    spinner->setFixedSize(20, 20);
    spinner->setStrokeWidth(2);
    spinner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // All three boxes carry the filter's label; showState shows exactly one of them: loading, else
    // error if there is one, else search.
    m_loadingBox = new OutlinedBox(label(), spinner, this);
    column->addWidget(m_loadingBox);

    m_edit = new QLineEdit;
    m_edit->setFrame(false);
    m_edit->setFont(theme.text.bodyLarge);
    m_edit->setAccessibleName(label());
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.colors.onSurface);
    palette.setColor(QPalette::PlaceholderText, theme.colors.outlineVariant);
    palette.setColor(QPalette::Highlight, theme.colors.primary);
    palette.setColor(QPalette::HighlightedText, theme.colors.onPrimary);
    m_edit->setPalette(palette);
    m_edit->addAction(magnifier(theme.colors.outlineVariant), QLineEdit::TrailingPosition)
        ->setText(QStringLiteral("Search"));
    // Presses on the field reach eventFilter, which opens the list on a click.
    m_edit->installEventFilter(this);
    m_searchBox = new OutlinedBox(label(), m_edit, this);
    column->addWidget(m_searchBox);

    m_errorBox = new OutlinedBox(label(), nullptr, this);
    column->addWidget(m_errorBox);

    // The list opens under the whole box, not only the text.
    m_suggestions = new SuggestionList(m_edit, m_searchBox);
    // textEdited fires only for user typing, not for clear or setText, so emptying the field after
    // a choice does not reopen the list.
    connect(m_edit, &QLineEdit::textEdited, this, &DynamicSelectFilter::openOptions);
    connect(m_suggestions, &SuggestionList::chosen, this, [this](int option) {
        if (option < 0 || option >= m_shownIds.size())
            return;
        // The choice redraws the page, which may rebuild this control: it lands once the
        // list's click is done, with the field empty again.
        const QString id = m_shownIds[option];
        // id is captured by value because openOptions may refill m_shownIds before the queued call
        // runs; with this control as context, the call is dropped if the control is deleted first.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                m_edit->clear();
                chooseOption(id);
            },
            Qt::QueuedConnection);
    });

    m_chipBox = new QWidget(this);
    m_chipBox->setContentsMargins(0, 8, 0, 0);
    m_chipRow = new WrapLayout(6, 4, m_chipBox);
    column->addWidget(m_chipBox);
}

bool DynamicSelectFilter::eventFilter(QObject* watched, QEvent* event) {
    // A click into the field offers every unselected option before anything is typed.
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress && m_edit->isEnabled())
        openOptions();
    // The event is always passed on, so the field still handles the press itself.
    return ReportFilterControl::eventFilter(watched, event);
}

void DynamicSelectFilter::openOptions() {
    // Under the outline, from its left edge, at most 400 wide and 200 high.
    QStringList names;
    // Ids and names are filled in the same order, so the list's index maps to an id.
    m_shownIds.clear();
    for (const auto& [id, name] : offered()) {
        m_shownIds.append(id);
        names.append(name);
    }
    m_suggestions->show(names);
}

QList<std::pair<QString, QString>> DynamicSelectFilter::offered() const {
    QList<std::pair<QString, QString>> options;
    // Matching is a case-insensitive substring test: typed "ops" offers "DevOps".
    const QString typed = m_edit->text().toLower();
    for (const Json& option : m_options) {
        const QString id = textOr(option, "id", QString());
        const QString name = textOr(option, "name", QString());
        // Selected ids are never offered; with nothing typed, every other option is.
        if (!m_selection.contains(id) && (typed.isEmpty() || name.toLower().contains(typed)))
            options.append({id, name});
    }
    return options;
}

QStringList DynamicSelectFilter::offeredNames() const {
    QStringList names;
    for (const auto& option : offered())
        names.append(option.second);
    return names;
}

QList<FilterChip*> DynamicSelectFilter::chips() const {
    // Only direct children of the chip box count, and those are the chips showState made.
    return m_chipBox->findChildren<FilterChip*>(Qt::FindDirectChildrenOnly);
}

void DynamicSelectFilter::chooseOption(const QString& id) {
    // An empty id or one already chosen sends nothing, so the same option cannot be added twice.
    if (id.isEmpty() || m_selection.contains(id))
        return;
    // The new list is the current selection with the id appended last, so chips keep the order
    // they were chosen in.
    Json list = Json::array();
    for (const QString& chosen : m_selection)
        list.push_back(json::toStd(chosen));
    list.push_back(json::toStd(id));
    change(std::move(list));
}

QString DynamicSelectFilter::nameForId(const QString& id) const {
    for (const Json& option : m_options) {
        // A missing name falls back to the id; an id not among the loaded options also shows as
        // its id.
        if (textOr(option, "id", QString()) == id)
            return textOr(option, "name", id);
    }
    return id;
}

// Selection and options are copied from the state, so later calls to offered and nameForId see
// this redraw's data.
void DynamicSelectFilter::showState(const FilterState& state) {
    m_selection = textList(state.value);
    m_options = state.options;
    m_loadingBox->setVisible(state.loading);
    m_searchBox->setVisible(!state.loading && !state.error);
    m_errorBox->setVisible(!state.loading && state.error.has_value());
    // Without an error the box's text is cleared.
    m_errorBox->setErrorText(state.error.value_or(QString()));

    // With no selection the placeholder reads "All <label>"; otherwise it reads "Search <label in
    // lower case>...".
    m_edit->setPlaceholderText(m_selection.isEmpty()
                                   ? QStringLiteral("All ") + label()
                                   : QStringLiteral("Search ") + label().toLower() +
                                         QStringLiteral("..."));
    // A list left open shows what is still on offer.
    if (m_suggestions->isOpen())
        openOptions();

    // Old chips are hidden and detached right away so the row lays out without them; deleteLater
    // waits for the event loop, so a chip whose click handler is still running is not destroyed
    // under it.
    for (FilterChip* old : chips()) {
        // A chip may be the one whose press led here.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    QFont chipFont = darkTheme().text.bodyMedium;
    chipFont.setPixelSize(13);
    for (const QString& id : m_selection) {
        auto* chip = new FilterChip(nameForId(id), FilterChip::Kind::removable, m_chipBox);
        chip->setFont(chipFont);
        m_chipRow->addWidget(chip);
        // A click sends the selection without this id; the chip itself goes only when the page
        // calls showState again.
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            QStringList rest = m_selection;
            rest.removeAll(id);
            Json list = Json::array();
            for (const QString& kept : rest)
                list.push_back(json::toStd(kept));
            change(std::move(list));
        });
    }
    m_chipBox->setVisible(!m_selection.isEmpty());
}
