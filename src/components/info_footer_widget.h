#pragma once

#include <QWidget>

class QLabel;

// "Version: " and the running program's version, faint, at the right end of a 25 high row;
// full-page screens put it at their bottom right corner.
class InfoFooterWidget : public QWidget {
    Q_OBJECT

public:
    explicit InfoFooterWidget(QWidget* parent = nullptr);

    // The version text shared by every footer, read once from the application.
    static const QString& versionText();

    QString text() const;

private:
    QLabel* m_label;
};
