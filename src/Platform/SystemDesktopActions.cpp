#include "Platform/SystemDesktopActions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace qm {

void SystemDesktopActions::copyText(const QString &text)
{
    // Whatever the clipboard held goes first, so that exactly this text is
    // the one item on it.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear(QClipboard::Clipboard);
        clipboard->setText(text, QClipboard::Clipboard);
    }
}

bool SystemDesktopActions::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace qm
