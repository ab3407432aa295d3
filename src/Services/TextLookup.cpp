#include "Services/TextLookup.h"

#include "Services/LocalizationManager.h"

namespace qm {

TextLookup::TextLookup()
    : m_function([](const QString &key, const Params &params) { return L.t(key, params); })
{
}

TextLookup TextLookup::translated()
{
    return TextLookup();
}

TextLookup TextLookup::keys()
{
    return TextLookup(Function([](const QString &key, const Params &) { return key; }));
}

} // namespace qm
