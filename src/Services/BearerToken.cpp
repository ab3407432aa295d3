#include "Services/BearerToken.h"

namespace qm {

namespace {

bool isTokenCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
        || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/';
}

} // namespace

bool isBearerToken(QStringView token)
{
    qsizetype end = token.size();
    while (end > 0 && token[end - 1] == u'=')
        --end;
    if (end == 0)
        return false;
    for (qsizetype i = 0; i < end; ++i) {
        if (!isTokenCharacter(token[i].unicode()))
            return false;
    }
    return true;
}

} // namespace qm
