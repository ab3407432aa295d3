#pragma once

#include "Platform/BrowserTabReader.h"

namespace qm {

// A reader that never reads: it answers "no address" at once, so the
// website check ends quietly and the hosts section alone keeps blocked sites
// away. For worlds that must not reach a real accessibility bus.
class UnreadableBrowserTabReader final : public BrowserTabReader
{
public:
    void readFrontTabAddress(const BrowserTabQuery &query, Reply reply) override;
};

} // namespace qm
