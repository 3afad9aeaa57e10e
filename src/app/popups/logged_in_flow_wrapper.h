#pragma once

#include "app/window/content_frame.h"

// Wraps every signed-in page; the popups shown after sign-in start from here. For now it shows
// its page unchanged.
class LoggedInFlowWrapper : public ContentFrame {
    Q_OBJECT

public:
    explicit LoggedInFlowWrapper(QWidget* content = nullptr, QWidget* parent = nullptr);
};
