#include "App/QuillmoorApp.h"

#include "Platform/Log.h"

#include <QApplication>
#include <QTimer>

namespace qm {

int QuillmoorApp::run(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
    QApplication::setQuitOnLastWindowClosed(false);

    log(QStringLiteral("[Quillmoor] Started"));
    // The shell is not in place yet: start and leave cleanly.
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

} // namespace qm
