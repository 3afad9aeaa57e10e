// The yardstick of the start-up benchmark: a bare Qt window of the program's size, which tells
// on standard output when its first frame is drawn and then ends.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x12, 0x12, 0x12));
        if (m_seen)
            return;
        m_seen = true;
        QTimer::singleShot(0, this, [] {
            std::fputs("first window shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1000, 800);
    window.show();
    return QApplication::exec();
}
