#pragma once

#include <QStringView>

namespace qm {

// True when `token` may stand after "Bearer " in a request header as it is:
// at least one character, and nothing but visible ASCII (no blank, no line
// break, no NUL, nothing beyond ASCII). Tokens reach us from backend replies
// and from the token files; one with anything else in it (a line break would
// split the request) is treated as no token.
bool isBearerToken(QStringView token);

} // namespace qm
