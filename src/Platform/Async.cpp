#include "Platform/Async.h"

#include "Platform/Log.h"

namespace qm {

QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

void detach(QCoro::Task<> task, QString logPrefix)
{
    detail::runDetached<void>(std::move(task), std::move(logPrefix));
}

namespace detail {

void logHandlerFailure(const std::exception_ptr &error)
{
    log(QStringLiteral("[Async] A completion handler failed: ") + errorText(error));
}

void logDetachedFailure(const QString &logPrefix, const std::exception_ptr &error)
{
    log(logPrefix + errorText(error));
}

} // namespace detail

} // namespace qm
