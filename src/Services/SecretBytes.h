#pragma once

#include <QByteArray>

namespace qm {

// Bytes of a secret (a token) that are overwritten with zeros before they are
// dropped. The buffer is kept unshared, so the zeros reach the memory that
// held the secret rather than a copy of it.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(QByteArray bytes);
    ~SecretBytes() { wipe(); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;

    // Zeros every byte, then empties the buffer.
    void wipe();

    QByteArray &bytes() { return m_bytes; }
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// Zeros a buffer in a way the compiler may not leave out.
void zeroBytes(QByteArray &bytes);

} // namespace qm
