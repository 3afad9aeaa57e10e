#pragma once

#include "components/form_field.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;

// A drop-down of labelled values with a hint while nothing is chosen; as a form field it
// answers "Required" until a value is chosen.
class DropDownField : public QWidget, public FormField {
    Q_OBJECT

public:
    // Entries as (label, value), in the order shown.
    DropDownField(const QString& hint, std::vector<std::pair<QString, QString>> entries,
                  QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_box; }
    std::optional<QString> value() const;
    // Chooses the entry with the value, as a user would.
    void choose(const QString& value);
    std::optional<QString> errorText() const;
    bool validate() override;

signals:
    void chosen(const QString& value);

private:
    QComboBox* m_box;
    QLabel* m_error;
};
