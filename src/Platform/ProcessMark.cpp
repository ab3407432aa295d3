#include "Platform/ProcessMark.h"

#include "Platform/Files.h"

#include <QString>

#include <limits>

#include <unistd.h>

namespace qm {

QByteArray ProcessMark::ofThisProcess()
{
    return of(::getpid());
}

QByteArray ProcessMark::of(pid_t pid)
{
    if (pid <= 0)
        return {};
    const QByteArray stat = readProcessFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The name in brackets may hold anything, spaces and brackets too: the
    // fields are counted from the last closing bracket, which is followed
    // by the third field. The start time is the twenty-second.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kStartTime = 22 - 3;
    if (fields.size() <= kStartTime)
        return {};
    bool number = false;
    const qulonglong start = fields.at(kStartTime).toULongLong(&number);
    if (!number)
        return {};
    return QByteArray::number(qint64(pid)) + '-' + QByteArray::number(start);
}

bool ProcessMark::isRunning(const QByteArray &mark)
{
    const pid_t pid = processOf(mark);
    return pid > 0 && of(pid) == mark;
}

pid_t ProcessMark::processOf(const QByteArray &mark)
{
    const qsizetype dash = mark.indexOf('-');
    if (dash <= 0)
        return 0;
    bool number = false;
    const qlonglong pid = mark.first(dash).toLongLong(&number);
    bool startNumber = false;
    mark.sliced(dash + 1).toULongLong(&startNumber);
    return number && startNumber && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

} // namespace qm
