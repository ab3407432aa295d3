#pragma once

// Flags a benchmark runs with unless told otherwise: they go before the
// command line's own, and a flag given there again wins, as the last one
// given does.

#include <string>
#include <vector>

namespace qm::bench {

class DefaultFlags
{
public:
    DefaultFlags(int argc, char **argv, const std::vector<std::string> &defaults)
        : m_defaults(defaults)
    {
        m_arguments.push_back(argv[0]);
        for (std::string &flag : m_defaults)
            m_arguments.push_back(flag.data());
        m_arguments.insert(m_arguments.end(), argv + 1, argv + argc);
        m_count = int(m_arguments.size());
        m_arguments.push_back(nullptr);
    }
    // The arguments point into this object's own copies of the defaults.
    DefaultFlags(const DefaultFlags &) = delete;
    DefaultFlags &operator=(const DefaultFlags &) = delete;

    // What main() would have been given, for QCoreApplication and
    // benchmark::Initialize, which may take flags out of it.
    int &argc() { return m_count; }
    char **argv() { return m_arguments.data(); }

private:
    std::vector<std::string> m_defaults;
    std::vector<char *> m_arguments;
    int m_count = 0;
};

} // namespace qm::bench
