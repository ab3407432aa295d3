/*
 * Builds the error so that what() and description() carry the same text.
 */
#include "Platform/DnsProxyBackend.h"

namespace qm {

DnsProxyError::DnsProxyError(const QString &description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{
}

} // namespace qm
