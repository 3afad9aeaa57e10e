#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

// Empties the fields that hold passwords and codes (their undo history too) as soon as their
// form leaves the screen, and at the latest when it is destroyed, so a secret lives no longer
// than its page. Hiding the whole window (to the tray) keeps them.
class SecretFields : public QObject {
    Q_OBJECT

public:
    // Made before the fields, as a child of the form, so it goes before them.
    explicit SecretFields(QWidget* form);
    ~SecretFields() override;

    void add(QLineEdit* field);
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    QList<QPointer<QLineEdit>> m_fields;
};
