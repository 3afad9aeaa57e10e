// The yardstick of the start-up benchmark: a bare Qt window of the program's size, which tells
// on standard output when its first frame is drawn and then ends. Built with
// WEMBRA_BARE_SPLASH, it draws the splash's own content and nothing else: its background, read
// on a thread of its own while the window comes up, and its headline in Lato. That is the least
// any program showing this first screen has to do. Built with WEMBRA_BARE_RSS, it also tells
// its resident memory then.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#ifdef WEMBRA_BARE_SPLASH
#include <QFontDatabase>
#include <QImageReader>

#include <future>
#endif

#include <cstdio>

#ifdef WEMBRA_BARE_RSS
#include <unistd.h>
#endif

namespace {

class BareWindow : public QWidget {
public:
#ifdef WEMBRA_BARE_SPLASH
    BareWindow() {
        m_background = std::async(std::launch::async, [] {
            QImageReader reader(QStringLiteral(WEMBRA_BARE_SPLASH_BACKGROUND), "png");
            reader.setAutoDetectImageFormat(false);
            return reader.read();
        });
        QFontDatabase::addApplicationFont(QStringLiteral(WEMBRA_BARE_SPLASH_FONT));
        m_headline = QFont(QStringLiteral("Lato"), 32);
    }
#endif

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x12, 0x12, 0x12));
#ifdef WEMBRA_BARE_SPLASH
        const QImage background = m_background.get();
        painter.drawImage(QPoint((width() - background.width()) / 2, 0), background);
        painter.setFont(m_headline);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Welcome To Ask Wembra"));
#endif
        if (m_seen)
            return;
        m_seen = true;
        QTimer::singleShot(0, this, [] {
#ifdef WEMBRA_BARE_RSS
            // For the memory benchmark: what the process holds once its window is drawn.
            long size = 0;
            long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2)
                    pages = 0;
                std::fclose(statm);
            }
            std::printf("resident kB %ld\n", pages * (sysconf(_SC_PAGESIZE) / 1024));
#endif
            std::fputs("first window shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool m_seen = false;
#ifdef WEMBRA_BARE_SPLASH
    std::shared_future<QImage> m_background;
    QFont m_headline;
#endif
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1000, 800);
    window.show();
    return QApplication::exec();
}
