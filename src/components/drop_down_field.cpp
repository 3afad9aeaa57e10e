/*
 * Builds a combo box of labelled values that starts with nothing chosen, with a plain-text error
 * line under it that stays hidden until validate finds no choice. A choice, by the user or through
 * choose, hides the error and emits chosen with the entry's value, not its label. value and
 * errorText read that state back.
 */
#include "components/drop_down_field.h"

#include "theme/dark_theme.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

DropDownField::DropDownField(const QString& hint, std::vector<std::pair<QString, QString>> entries,
                             QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_box = new QComboBox(this);
    m_box->setPlaceholderText(hint);
    m_box->setAccessibleName(hint);
    m_box->setFont(theme.text.bodyLarge);
    m_box->setMinimumHeight(44);
    QPalette boxPalette = m_box->palette();
    boxPalette.setColor(QPalette::Button, theme.colors.surface);
    boxPalette.setColor(QPalette::ButtonText, theme.colors.onSurface);
    boxPalette.setColor(QPalette::Base, theme.colors.surface);
    boxPalette.setColor(QPalette::Text, theme.colors.onSurface);
    m_box->setPalette(boxPalette);
    for (const auto& [label, value] : entries)
        m_box->addItem(label, value);
    // With no entry chosen, the hint shows and value() gives nullopt until something is picked.
    m_box->setCurrentIndex(-1);
    column->addWidget(m_box);

    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setFont(theme.text.bodySmall);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, theme.colors.error);
    m_error->setPalette(palette);
    m_error->hide();
    column->addWidget(m_error);

    // activated fires only for the user's own pick, so choose emits it itself to share this path;
    // the data is the entry's value, not its label.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        m_error->hide();
        emit chosen(m_box->itemData(index).toString());
    });
}

std::optional<QString> DropDownField::value() const {
    if (m_box->currentIndex() < 0)
        return std::nullopt;
    return m_box->currentData().toString();
}

void DropDownField::choose(const QString& value) {
    // A value that is not among the entries leaves the choice and the error as they were, and
    // nothing is emitted.
    const int index = m_box->findData(value);
    if (index < 0)
        return;
    m_box->setCurrentIndex(index);
    emit m_box->activated(index);
}

std::optional<QString> DropDownField::errorText() const {
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

bool DropDownField::validate() {
    const bool accepted = value().has_value();
    m_error->setText(QStringLiteral("Required"));
    m_error->setVisible(!accepted);
    return accepted;
}
