#include "features/chat/flat_tool_button.h"
#include "features/chat/page/styled_text_input.h"
#include "support/screenshot.h"
#include "support/stale_pixels.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page behind the box, so that a grab of the window shows the box as the page does.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), darkTheme().colors.inverseSurface);
    }
};

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of the button's outer two-pixel band (where its icon never reaches) near a colour.
int bandPixels(const QImage& image, const QRect& button, const QColor& color) {
    int count = 0;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            const bool inBand = x - button.left() < 2 || button.right() - x < 2 ||
                                y - button.top() < 2 || button.bottom() - y < 2;
            if (inBand && near(image.pixel(x, y), color.rgb(), 40))
                ++count;
        }
    }
    return count;
}

} // namespace

// The question box: its buttons' focus ring and hover, the field past three lines, and the
// border's colour reaching every part of the outline as it changes.
class TestQuestionBox : public QObject {
    Q_OBJECT

    std::unique_ptr<Page> m_page;
    StyledTextInput* m_box = nullptr;

    QImage grabBox() { return m_box->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect inBox(QWidget* child) { return QRect(child->mapTo(m_box, QPoint()), child->size()); }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_page = std::make_unique<Page>();
        auto* layout = new QVBoxLayout(m_page.get());
        m_box = new StyledTextInput({});
        m_box->setAnimationEnabled(false);
        layout->addWidget(m_box);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup() { m_page.reset(); }

    void theAnimationCanBeStopped() {
        QVERIFY(!m_box->isAnimating());
        m_box->setAnimationEnabled(true);
        QVERIFY(m_box->isAnimating());
        m_box->setAnimationEnabled(false);
        QVERIFY(!m_box->isAnimating());
        m_box->hide();
        m_box->show();
        QVERIFY(!m_box->isAnimating());
    }

    // Tab focus draws a ring in its own colour around the button; the pointer alone lights
    // it in its hover colour and draws no ring, and leaving puts the light out.
    void buttonsShowFocusApartFromHover_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("hover");
        QTest::newRow("send") << "send" << darkTheme().colors.primary;
        QTest::newRow("plus") << "plus" << QColor(0x25, 0x25, 0x25); // white at 20 on the box
    }
    void buttonsShowFocusApartFromHover() {
        QFETCH(QString, name);
        QFETCH(QColor, hover);
        auto* button = static_cast<FlatToolButton*>(
            name == QLatin1String("send") ? m_box->sendButton() : m_box->fileButton());
        const QColor ring = FlatToolButton::focusRingColor();
        QCOMPARE(bandPixels(grabBox(), inBox(button), ring), 0);

        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const QImage focused = grabBox();
        screenshot(m_page.get(), QStringLiteral("question_box_focused_") + name);
        QVERIFY(bandPixels(focused, inBox(button), ring) > 40);

        button->clearFocus();
        QEnterEvent enter(QPointF(14, 14), QPointF(14, 14), button->mapToGlobal(QPointF(14, 14)));
        QApplication::sendEvent(button, &enter);
        QVERIFY(button->hovered());
        const QImage hovered = grabBox();
        QCOMPARE(bandPixels(hovered, inBox(button), ring), 0);
        const QPoint centre = inBox(button).center();
        QVERIFY(near(hovered.pixel(centre.x() - 11, centre.y()), hover.rgb(), 6));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QVERIFY(!button->hovered());
        QVERIFY(!near(grabBox().pixel(centre.x() - 11, centre.y()), hover.rgb(), 6));
    }

    // Past three lines the field keeps its height and scrolls, its top line whole, and shows
    // that more lines are above.
    void longQuestionsScrollInsideTheBox() {
        QPlainTextEdit* field = m_box->field();
        m_box->setText(QStringLiteral("one"));
        const int oneLine = field->height();
        m_box->setText(QStringLiteral("one\ntwo\nthree"));
        const int threeLines = field->height();
        QVERIFY(threeLines > oneLine);
        QVERIFY(!m_box->showsMoreAbove());

        m_box->setText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
        QCOMPARE(field->height(), threeLines);
        field->moveCursor(QTextCursor::End);
        QTRY_VERIFY(field->verticalScrollBar()->value() > 0);
        QVERIFY(m_box->showsMoreAbove());
        // The top line keeps the field's inner margin above it, clear of the box's border.
        const QTextCursor top = field->cursorForPosition(QPoint(4, 2));
        const int topLine = field->viewport()->mapTo(field, field->cursorRect(top).topLeft()).y();
        QVERIFY2(topLine >= 4, qPrintable(QString::number(topLine)));
        QVERIFY(field->cursorRect().bottom() < field->viewport()->height());
        screenshot(m_page.get(), QStringLiteral("question_box_six_lines"));

        field->moveCursor(QTextCursor::Start);
        QTRY_COMPARE(field->verticalScrollBar()->value(), 0);
        QVERIFY(!m_box->showsMoreAbove());
    }

    // The border's colours move along the whole outline, its rounded corners included: what
    // the window holds after each step matches a fresh drawing.
    void theWholeBorderFollowsItsColour() {
        for (qreal phase : {1.0, 0.5, 0.0, 0.75}) {
            m_box->setBorderPhase(phase);
            QCOMPARE(stalePixels(*m_page, *m_box), 0);
        }
    }
};

QTEST_MAIN(TestQuestionBox)
#include "test_question_box.moc"
