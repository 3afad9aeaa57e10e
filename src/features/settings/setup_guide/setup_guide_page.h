#pragma once

#include <QWidget>

class AppRouter;
class QLabel;
class QScrollArea;
class SettingsPageFrame;

// "/settings/setup-guide": the fixed quick start guide for a firm's lead. It performs no
// request and shows the same text to everyone. The card grows with the guide up to the height
// the window leaves, and the guide then scrolls inside it.
class SetupGuidePage : public QWidget {
    Q_OBJECT

public:
    explicit SetupGuidePage(AppRouter& router, QWidget* parent = nullptr);

    SettingsPageFrame* frame() const { return m_frame; }
    QScrollArea* guideList() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitGuide();

    SettingsPageFrame* m_frame;
    QLabel* m_heading;
    QLabel* m_intro;
    QScrollArea* m_list;
};
