#pragma once

#include <QStringView>

namespace qm {

// True when `token` may stand after "Bearer " in a request header as it is:
// the bearer-token syntax (letters, digits and "-._~+/", then any number of
// "="), at least one character. Tokens reach us from backend replies and from
// the token files; one with anything else in it (a line break would split the
// request, NUL or non-ASCII bytes would go out raw) is treated as no token.
bool isBearerToken(QStringView token);

} // namespace qm
