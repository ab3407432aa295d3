#include "ViewModels/Shared/BrowserAccessLines.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// Turns a browser-access state into a status line and a how-to line, putting the browser's name
// into the texts that take it.
BrowserAccessLines BrowserAccessLines::make(const BrowserAccess &access, const TextLookup &t)
{
    BrowserAccessLines lines;
    // Used by the checking, readable and unreadable texts; the noBrowser text takes no name.
    const TextLookup::Params browser{{u"browser"_s, access.browserName}};
    switch (access.state) {
    case BrowserAccess::State::unknown:
        break;
    case BrowserAccess::State::noBrowser:
        lines.status = t(u"desktop.browserTabs.noBrowser"_s);
        break;
    case BrowserAccess::State::checking:
        lines.status = t(u"desktop.browserTabs.checking"_s, browser);
        break;
    case BrowserAccess::State::readable:
        lines.status = t(u"desktop.browserTabs.readable"_s, browser);
        break;
    case BrowserAccess::State::unreadable:
        lines.status = t(u"desktop.browserTabs.unreadable"_s, browser);
        break;
    }
    // Every state but readable gets the how-to, unknown and noBrowser included.
    if (access.state != BrowserAccess::State::readable)
        lines.howTo = t(u"desktop.browserTabs.howTo"_s);
    return lines;
}

} // namespace qm
