// Test entry point: Qt needs an application object for event loops, sockets
// and (for widget tests) painting. Without a display the tests fall back to
// the offscreen platform.
#include <gtest/gtest.h>

#include <openssl/crypto.h>

#ifdef QM_TEST_WITH_WIDGETS
#include "DesignSystem/Motion/QMMotion.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    // As in the program: OpenSSL's exit handler would race the thread-exit
    // cleanup of threads that used TLS and, now and then, free a block twice
    // after every test passed.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
#ifdef QM_TEST_WITH_WIDGETS
    // Screens are checked and rendered at rest, whatever this desktop says
    // about motion: a transition arrives at once unless a test turns motion
    // on for itself.
    qm::QMMotion::setReducedOverride(true);
#endif
    return RUN_ALL_TESTS();
}
