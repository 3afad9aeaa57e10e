#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every target shares: the Qt application (made once, offscreen, for fonts and text
// layout) and a way to stop on a broken property so that libFuzzer keeps the input.
namespace fuzz {

inline void startApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own argument list: libFuzzer still reads its flags from the real one.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: torn down at exit, Qt leaves font caches behind that the leak checker
    // reports as the run ends.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
}

inline QString text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "PROPERTY BROKEN: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

inline void require(bool holds, const char* what, const QString& detail = {}) {
    if (!holds)
        fail(what, detail);
}

} // namespace fuzz

#define WEMBRA_FUZZ_INITIALIZE                                                                     \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                           \
        fuzz::startApplication();                                                                  \
        return 0;                                                                                  \
    }
