/*
 * Installs one process-wide Qt message handler while any LogCapture exists, recording each message
 * text into a shared list and passing it on to the handler that was there before. Nested captures
 * share that list and a counter: the first clears the list and installs, the last puts the old
 * handler back.
 */
#include "support/LogCapture.h"

#include <QtGlobal>

namespace qm::test {

namespace {
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
int g_active = 0;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only the message text is kept; type and context go only to the previous handler.
    g_lines.append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    if (g_active++ == 0) {
        g_lines.clear();
        g_previous = qInstallMessageHandler(capture);
    }
}

LogCapture::~LogCapture()
{
    if (--g_active == 0)
        qInstallMessageHandler(g_previous);
}

const QStringList &LogCapture::lines() const
{
    return g_lines;
}

int LogCapture::countContaining(const QString &text) const
{
    int count = 0;
    for (const QString &line : g_lines)
        count += line.contains(text) ? 1 : 0;
    return count;
}

} // namespace qm::test
