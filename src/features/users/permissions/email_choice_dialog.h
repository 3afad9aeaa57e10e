#pragma once

#include "components/alert_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <qcorotask.h>

#include <memory>
#include <optional>

class RoundButtonWidget;
class SearchableDropDown;

// Asks which address the SharePoint cache should write to, when the service wants one after a
// permission was granted. Leaving without an address needs a confirmation ("Attention!"), by
// "Dismiss" or by Escape alike, since SharePoint does not work properly without one.
class EmailChoiceDialog : public AlertDialog {
    Q_OBJECT

public:
    // The address chosen with "OK"; nothing once leaving was confirmed, or when the context
    // goes first (the dialog then closes).
    static QCoro::Task<std::optional<QString>> ask(QWidget* context, QStringList addresses,
                                                   QString message);

    EmailChoiceDialog(QStringList addresses, const QString& message, QWidget* parent = nullptr);

    SearchableDropDown* addressField() const { return m_address; }
    RoundButtonWidget* okButton() const { return m_ok; }
    QPushButton* dismissButton() const { return m_dismiss; }
    // The open confirmation, or nullptr.
    AlertDialog* attention() const;
    QPushButton* returnButton() const { return m_return; }
    QPushButton* confirmButton() const { return m_confirm; }

    // As the "Dismiss" button: opens the confirmation.
    void askToLeave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_addresses;
    SearchableDropDown* m_address;
    RoundButtonWidget* m_ok;
    QPushButton* m_dismiss;
    QPointer<AlertDialog> m_attention;
    QPointer<QPushButton> m_return;
    QPointer<QPushButton> m_confirm;
    std::shared_ptr<std::optional<QString>> m_result = std::make_shared<std::optional<QString>>();
};
