#pragma once

#include "components/alert_dialog.h"

#include <qcorotask.h>

#include <memory>

class IconButtonWidget;
class RoundButtonWidget;

// The popup of a first sign-in: a greeting, and for the firm's lead the way to the settings,
// with or without the interactive guide. A click beside it does not close it.
class WelcomeMessagePopup : public AlertDialog {
    Q_OBJECT

public:
    // Unanswered: it was taken away with its screen before the user chose.
    enum class Choice { unanswered, closed, guideMe, goToSettings };

    // Opens over the context's window and completes with the user's choice once it has closed.
    static QCoro::Task<Choice> ask(QWidget* context, bool lead);

    WelcomeMessagePopup(bool lead, QWidget* parent = nullptr);

    IconButtonWidget* closeButton() const { return m_close; }
    // nullptr unless the popup is the lead's.
    RoundButtonWidget* guideMeButton() const { return m_guideMe; }
    RoundButtonWidget* settingsButton() const { return m_settings; }

private:
    void choose(Choice choice);

    std::shared_ptr<Choice> m_choice = std::make_shared<Choice>(Choice::unanswered);
    IconButtonWidget* m_close;
    RoundButtonWidget* m_guideMe = nullptr;
    RoundButtonWidget* m_settings = nullptr;
};
