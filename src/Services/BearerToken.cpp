/*
 * Accepts a non-empty token whose every UTF-16 unit lies between 0x21 and 0x7e.
 */
#include "Services/BearerToken.h"

#include <algorithm>

namespace qm {

bool isBearerToken(QStringView token)
{
    return !token.isEmpty()
        && std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7e; });
}

} // namespace qm
