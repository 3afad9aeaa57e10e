#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A card of the source settings page: a faint border around a title row (the title, then an
// optional trailing element) and the card's content below.
class SettingsCardWidget : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCardWidget(const QString& title, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Replaces the trailing element (nullptr for none).
    void setTrailing(QWidget* trailing);
    QWidget* trailing() const { return m_trailing; }
    QVBoxLayout* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QHBoxLayout* m_titleRow;
    QWidget* m_trailing = nullptr;
    QVBoxLayout* m_content;
};
