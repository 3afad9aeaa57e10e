#pragma once

#include <QList>
#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class AuthProvider;
class LabelledTextField;
class RoundButtonWidget;
class SettingsPageFrame;

// "/settings/company-profile": the firm's lead edits the company's name, contact, address and
// web site, filled from the sign-in state's company details when the page opens. Saving sends
// them trimmed and marks the firm's profile complete; the page stays with the typed texts.
class CompanyProfilePage : public QWidget {
    Q_OBJECT

public:
    CompanyProfilePage(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    SettingsPageFrame* frame() const { return m_frame; }
    // The field saved under the key (a key of AuthProvider::companyDetails), or nullptr.
    LabelledTextField* field(const QString& key) const;
    // The nine fields in the form's order.
    const QList<LabelledTextField*>& fields() const { return m_fields; }
    RoundButtonWidget* confirmButton() const { return m_confirm; }
    bool isLoading() const { return m_isLoading; }

    // The save behind "Confirm Changes". A press while a save runs is ignored.
    QCoro::Task<> _confirmChanges();

private:
    void setLoading(bool loading);

    AuthProvider& m_auth;
    SettingsPageFrame* m_frame;
    QList<LabelledTextField*> m_fields;
    RoundButtonWidget* m_confirm;
    bool m_isLoading = false;
};
