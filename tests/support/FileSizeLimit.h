#pragma once

#include <sys/resource.h>

namespace qm::test {

// Makes every write beyond `bytes` fail with "file too large" while it
// exists, so that a test can make a write fail even when it runs as root
// (permissions would not stop it). Files already larger stay readable.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace qm::test
