/*
 * Sends diagnostic lines to Qt's logging under the quillmoor category, and plain lines straight to
 * standard output as UTF-8, flushed after each one.
 */
#include "Platform/Log.h"

#include <QDebug>
#include <QLoggingCategory>

#include <cstdio>

namespace qm {

Q_LOGGING_CATEGORY(lcQuillmoor, "quillmoor")

void log(const QString &line)
{
    qCInfo(lcQuillmoor).noquote() << line;
}

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace qm
