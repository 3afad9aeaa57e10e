#pragma once

#include "components/alert_dialog.h"

#include <qcorotask.h>

#include <memory>

class RoundButtonWidget;
class TextLinkWidget;

// The reminder while the firm's set-up is unfinished. A click beside it closes it without an
// answer.
class SetupNeededPopup : public AlertDialog {
    Q_OBJECT

public:
    enum class Choice { dismissed, remindLater, goToSettings };

    // Opens over the context's window and completes with the user's choice once it has closed.
    static QCoro::Task<Choice> ask(QWidget* context);

    explicit SetupNeededPopup(QWidget* parent = nullptr);

    TextLinkWidget* remindLaterButton() const { return m_remindLater; }
    RoundButtonWidget* settingsButton() const { return m_settings; }

private:
    void choose(Choice choice);

    std::shared_ptr<Choice> m_choice = std::make_shared<Choice>(Choice::dismissed);
    TextLinkWidget* m_remindLater;
    RoundButtonWidget* m_settings;
};
