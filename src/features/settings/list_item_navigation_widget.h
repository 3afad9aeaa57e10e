#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class IconButtonWidget;
class QLabel;

// One row of the settings hub: an optional warning line at the right above the title, the
// title with the arrow button that runs the row's action, an optional description below, and
// a thin divider. The arrow button is the row's only active part. The warning may change while
// the row is shown.
class ListItemNavigationWidget : public QWidget {
    Q_OBJECT

public:
    ListItemNavigationWidget(QString title, std::optional<QString> description,
                             std::optional<QString> warning, std::function<void()> onPressed,
                             QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const std::optional<QString>& description() const { return m_description; }
    const std::optional<QString>& warning() const { return m_warning; }
    void setWarning(std::optional<QString> warning);
    IconButtonWidget* arrowButton() const { return m_arrow; }
    // The row's lines without the divider below them: what the guide highlights, so that its
    // margin stays within the row's own divider.
    QWidget* lines() const { return m_lines; }
    // nullptr when the row draws no such line.
    QLabel* warningLabel() const { return m_warning ? m_warningLabel : nullptr; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }

private:
    void describeArrow();

    QString m_title;
    std::optional<QString> m_description;
    std::optional<QString> m_warning;
    QWidget* m_lines;
    IconButtonWidget* m_arrow;
    QWidget* m_warningLine;
    QLabel* m_warningLabel;
    QLabel* m_descriptionLabel = nullptr;
};
