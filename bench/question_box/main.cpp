// The question box's border animation alone (offscreen): what drawing one step of it costs,
// over two full cycles of its colour steps, median of three rounds.
#include "components/glow_cycle.h"
#include "features/chat/page/styled_text_input.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), darkTheme().colors.inverseSurface);
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyDarkTheme();
    Page page;
    auto* layout = new QVBoxLayout(&page);
    auto* box = new StyledTextInput({});
    layout->addWidget(box);
    page.resize(1000, 300);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        qFatal("The box was not shown");
    auto* breath = box->findChild<GlowCycle*>();
    breath->pause();
    std::vector<double> rounds;
    constexpr int kSteps = 256; // 6 s in steps of about 23 ms: every colour step, twice
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < kSteps; ++step) {
            breath->setCurrentTime(step * breath->duration() / kSteps);
            QEvent drawNow(QEvent::UpdateRequest);
            QApplication::sendEvent(&page, &drawNow);
        }
        rounds.push_back(double(clock.nsecsElapsed()) / 1e6 / kSteps);
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("question box border: %.3f ms per animation step (median of 3 rounds)\n",
                rounds[1]);
    return 0;
}
