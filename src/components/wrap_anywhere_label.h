#pragma once

#include <QLabel>

class QTextLayout;

// A label of plain text that wraps between words, and inside a word that is wider than its
// line (an id, an address, a file name without blanks), so that none of the text is ever cut.
// For titles and lines that show the service's or the user's text; screen readers read the
// whole text, as from any label. Layouts that pass no widths down for height-for-width (the
// settings frame's scrolling column) get the height at the width the label has, and are asked
// again when that width changes.
class WrapAnywhereLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapAnywhereLabel(const QString& text = {}, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The room the text has inside a label of this width, and around it.
    QMargins frame() const;
    // Lays the text out in lines of the width; the height of the lines.
    qreal layOut(QTextLayout& layout, qreal width) const;
    int widestLine() const;
    int preferredWidth() const;
    // The height at the width the layout gave, or at the preferred one before that.
    int currentHeight() const;
};
