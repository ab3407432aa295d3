#include "Platform/BrowserTabReader.h"

#include "Platform/AtSpiBrowserTabReader.h"

namespace qm {

BrowserTabReader &BrowserTabReader::shared()
{
    // Kept for the life of the process, as the monitor that asks it; its
    // thread ends when the application quits.
    static auto *reader = new AtSpiBrowserTabReader();
    return *reader;
}

} // namespace qm
