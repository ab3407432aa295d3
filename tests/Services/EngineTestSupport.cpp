/*
 * Routes Qt log messages into the live LogLines object's list through a global pointer, and
 * restores the earlier handler when it is destroyed.
 */
#include "EngineTestSupport.h"

namespace qm::test {

namespace {
LogLines *g_current = nullptr;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_current)
        g_current->lines << message;
}
} // namespace

LogLines::LogLines()
    : m_previous(qInstallMessageHandler(collect))
{
    g_current = this;
}

LogLines::~LogLines()
{
    // Cleared first, so a message that arrives before the old handler is back is dropped.
    g_current = nullptr;
    qInstallMessageHandler(m_previous);
}

} // namespace qm::test
