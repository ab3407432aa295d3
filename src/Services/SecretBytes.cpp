#include "Services/SecretBytes.h"

#include <string.h>

namespace qm {

void zeroBytes(QByteArray &bytes)
{
    // A shared buffer would be copied by data(); zero only memory we own.
    if (bytes.isEmpty() || !bytes.isDetached())
        return;
    explicit_bzero(bytes.data(), size_t(bytes.size()));
}

SecretBytes::SecretBytes(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    // Take a private copy when the buffer is shared (the old one is the
    // caller's to wipe), so that wipe() reaches what we hold.
    if (!m_bytes.isEmpty() && !m_bytes.isDetached())
        m_bytes.detach();
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_bytes(std::move(other.m_bytes))
{
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

void SecretBytes::wipe()
{
    zeroBytes(m_bytes);
    m_bytes.clear();
}

} // namespace qm
