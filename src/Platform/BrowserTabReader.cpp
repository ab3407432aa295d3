#include "Platform/BrowserTabReader.h"

#include "Platform/UnreadableBrowserTabReader.h"

namespace qm {

BrowserTabReader &BrowserTabReader::shared()
{
    // No browser on this desktop lets another program read its front tab.
    static UnreadableBrowserTabReader reader;
    return reader;
}

} // namespace qm
