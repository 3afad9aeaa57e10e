#pragma once

#include "components/box_shadow.h"
#include "components/guide/interactive_guide_step.h"

#include <QList>
#include <QWidget>

class GuideButton;
class QLabel;
class QScrollArea;

// The card of the interactive guide: "Step n/N" at the right, the step's title and
// description (scrollable past 130 high), then "Back" (from the second step on), "Skip" and
// the forward button. A light panel with round corners raised on a soft shadow, which it paints
// in its contents margins.
class GuideCardWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 16;
    static constexpr int kPadding = 16;
    static constexpr int kDescriptionMaximumHeight = 130;

    explicit GuideCardWidget(QWidget* parent = nullptr);

    void showStep(int index, int count, const InteractiveGuideStep& step);
    void setForwardEnabled(bool enabled);
    // Sizes the parts for a card of this width and returns the card's height (both without
    // the room for the shadow, which contentsMargins() gives).
    int fitToWidth(int width);

    QLabel* stepLabel() const { return m_step; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    QScrollArea* descriptionArea() const { return m_descriptionArea; }
    GuideButton* backButton() const { return m_back; }
    GuideButton* skipButton() const { return m_skip; }
    GuideButton* forwardButton() const { return m_forward; }

signals:
    void backPressed();
    void skipPressed();
    void forwardPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<BoxShadow> m_shadows;
    BoxShadowPainter m_painter;
    QLabel* m_step;
    QLabel* m_title;
    QLabel* m_description;
    QScrollArea* m_descriptionArea;
    GuideButton* m_back;
    GuideButton* m_skip;
    GuideButton* m_forward;
};
