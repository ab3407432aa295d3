/*
 * Answers every front-tab query at once with an empty address, ignoring the query.
 */
#include "Platform/UnreadableBrowserTabReader.h"

namespace qm {

void UnreadableBrowserTabReader::readFrontTabAddress(const BrowserTabQuery &query, Reply reply)
{
    Q_UNUSED(query);
    if (reply)
        reply({});
}

} // namespace qm
