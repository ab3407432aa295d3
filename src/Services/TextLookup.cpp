/*
 * Builds the three ready-made lookups: the process's translations with casing decided late, one
 * manager's texts with its locale's casing, and the bare key with C-locale casing.
 */
#include "Services/TextLookup.h"

#include "Services/LocalizationManager.h"

namespace qm {

QLocale TextLookup::casing() const
{
    // Without a stored locale, as translated() leaves it, the casing is read from L at each call.
    return m_casing ? *m_casing : QLocale(L->locale());
}

TextLookup TextLookup::translated()
{
    TextLookup lookup;
    lookup.m_function = [](const QString &key, const Params &params) { return L.t(key, params); };
    return lookup;
}

TextLookup TextLookup::of(LocalizationManager manager)
{
    // The locale is read before the manager is moved into the lambda.
    const QLocale casing(manager.locale());
    return TextLookup(
        [manager = std::move(manager)](const QString &key, const Params &params) { return manager.t(key, params); },
        casing);
}

TextLookup TextLookup::keys()
{
    return TextLookup(Function([](const QString &key, const Params &) { return key; }));
}

} // namespace qm
