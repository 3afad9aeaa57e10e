/*
 * Adds titled first-name, last-name and email inputs to a column and registers each with the form
 * group, which runs their validators. Each validator returns an error text or nullopt when the
 * value passes. A second helper adds a divider, the "Grant all permissions" tick and a stretch
 * below them.
 */
#include "features/users/person_fields.h"

#include "components/form_group.h"
#include "components/form_text_input_widget.h"
#include "components/tick_box.h"
#include "components/titled_widget.h"
#include "theme/dark_theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// A missing or empty name gives "Required". Whitespace such as "  " counts as filled here.
std::optional<QString> name(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

// Trims first, so "  " fails while " Ann " passes.
std::optional<QString> nonBlankName(const std::optional<QString>& text) {
    return name(text ? std::optional<QString>(text->trimmed()) : std::nullopt);
}

// Only checks for an '@': "a@b" passes, while "ab" or a missing value gives "Enter a valid email".
std::optional<QString> emailAddress(const std::optional<QString>& text) {
    if (!text || !text->contains(u'@'))
        return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

} // namespace

PersonFields PersonFields::addTo(QVBoxLayout* column, QWidget* parent, FormGroup& form,
                                 bool blankNamesAccepted) {
    // The flag picks one rule for both names. The email rule is the same either way.
    const Validator nameRule = blankNamesAccepted ? Validator(name) : Validator(nonBlankName);
    PersonFields fields{new FormTextInputWidget(nameRule, parent),
                        new FormTextInputWidget(nameRule, parent),
                        new FormTextInputWidget(emailAddress, parent)};
    column->addWidget(new TitledWidget(QStringLiteral("First Name"), fields.firstName, parent));
    column->addWidget(new TitledWidget(QStringLiteral("Last Name"), fields.lastName, parent));
    column->addWidget(new TitledWidget(QStringLiteral("Email"), fields.email, parent));
    for (FormTextInputWidget* field : {fields.firstName, fields.lastName, fields.email})
        form.add(field);
    return fields;
}

QCheckBox* addGrantAllBox(QVBoxLayout* column, QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    // The same tick as the tenancy rows above it.
    auto* grantAll = new TickBox(QStringLiteral("Grant all permissions"), parent);
    grantAll->setFont(darkTheme().text.bodyMedium);
    column->addWidget(grantAll);
    // The stretch keeps the fields packed at the top of the column.
    column->addStretch(1);
    return grantAll;
}
