#pragma once

#include "Platform/BrowserTabReader.h"

namespace qm {

// The reader of a desktop whose browsers cannot be asked for their front tab
// (Linux today: no browser offers it to other programs). It answers "no
// address" at once, so the website check ends quietly and the hosts section
// alone keeps blocked sites away.
class UnreadableBrowserTabReader final : public BrowserTabReader
{
public:
    void readFrontTabAddress(const BrowserTabQuery &query, Reply reply) override;
};

} // namespace qm
