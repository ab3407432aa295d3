#include "Platform/SystemDesktopActions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace qm {

void SystemDesktopActions::copyText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

bool SystemDesktopActions::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace qm
