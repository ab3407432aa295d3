#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qm::test {

// Puts an environment variable back as it was, set or not, when it goes: a
// test may then set or unset it freely.
class SavedEnvironmentVariable
{
public:
    explicit SavedEnvironmentVariable(const char *name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    ~SavedEnvironmentVariable() { m_wasSet ? void(qputenv(m_name, m_value)) : void(qunsetenv(m_name)); }
    SavedEnvironmentVariable(const SavedEnvironmentVariable &) = delete;
    SavedEnvironmentVariable &operator=(const SavedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_value;
};

} // namespace qm::test
