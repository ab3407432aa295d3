#pragma once

// Flags a benchmark runs with unless told otherwise: they go before the
// command line's own, and a flag given there again wins, as the last one
// given does.

#include <initializer_list>
#include <vector>

namespace qm::bench {

class DefaultFlags
{
public:
    DefaultFlags(int argc, char **argv, std::initializer_list<const char *> defaults)
    {
        m_arguments.push_back(argv[0]);
        for (const char *flag : defaults)
            m_arguments.push_back(const_cast<char *>(flag));
        m_arguments.insert(m_arguments.end(), argv + 1, argv + argc);
        m_count = int(m_arguments.size());
        m_arguments.push_back(nullptr);
    }

    // What main() would have been given, for QCoreApplication and
    // benchmark::Initialize, which may take flags out of it.
    int &argc() { return m_count; }
    char **argv() { return m_arguments.data(); }

private:
    std::vector<char *> m_arguments;
    int m_count = 0;
};

} // namespace qm::bench
