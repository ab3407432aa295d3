/*
 * Chooses Qt's window platform from the session's environment, and sets it for this process only
 * when a choice is made.
 */
#include "Platform/WindowPlatform.h"

namespace qm {

using namespace Qt::StringLiterals;

QByteArray WindowPlatform::forSession(const QProcessEnvironment &environment)
{
    if (!environment.value(u"QT_QPA_PLATFORM"_s).isEmpty())
        return {};
    // Both displays must be set; either one alone leaves the choice to Qt.
    if (environment.value(u"WAYLAND_DISPLAY"_s).isEmpty() || environment.value(u"DISPLAY"_s).isEmpty())
        return {};
    return "xcb";
}

void WindowPlatform::applyToThisProcess()
{
    const QByteArray platform = forSession(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace qm
