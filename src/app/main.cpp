#include "providers/auth_provider.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ask Wembra AI"));

    // Creating the sign-in state starts restoring a remembered sign-in.
    AuthProvider::instance();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ask Wembra AI"));
    window.setMinimumSize(1000, 800);
    window.resize(1000, 800);
    window.show();
    return QApplication::exec();
}
