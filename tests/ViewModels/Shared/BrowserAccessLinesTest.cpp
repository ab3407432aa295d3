#include "ViewModels/Shared/BrowserAccessLines.h"
#include "ViewModels/Onboarding/PermissionsPageContent.h"
#include "ViewModels/SettingsTabs/ProtectionTabContent.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;
using State = BrowserAccess::State;

namespace {

// Keys with the browser's name filled in, so a test sees both.
const TextLookup kText([](const QString &key, const TextLookup::Params &params) {
    return params.isEmpty() ? key : key + u'(' + params.value(u"browser"_s) + u')';
});

struct Case
{
    const char *name;
    BrowserAccess access;
    QString status;
    // What to switch on is said unless the browser can be read.
    bool howTo = true;
    PermissionStatus row = PermissionStatus::notSet;
};

const Case kCases[] = {
    {"not looked yet", {State::unknown, {}}, {}, true, PermissionStatus::notSet},
    {"no browser runs", {State::noBrowser, {}}, u"desktop.browserTabs.noBrowser"_s, true, PermissionStatus::notSet},
    {"asking",
     {State::checking, u"Chromium"_s},
     u"desktop.browserTabs.checking(Chromium)"_s,
     true,
     PermissionStatus::loading},
    {"readable",
     {State::readable, u"Chromium"_s},
     u"desktop.browserTabs.readable(Chromium)"_s,
     false,
     PermissionStatus::granted},
    {"started without accessibility",
     {State::unreadable, u"Firefox ESR"_s},
     u"desktop.browserTabs.unreadable(Firefox ESR)"_s,
     true,
     PermissionStatus::denied},
};

} // namespace

TEST(BrowserAccessLines, EachScreenSaysWhetherTheBrowserIsReadableAndWhatItNeeds)
{
    const QString howTo = u"desktop.browserTabs.howTo"_s;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const BrowserAccessLines lines = BrowserAccessLines::make(c.access, kText);
        EXPECT_EQ(lines.status, c.status);
        EXPECT_EQ(lines.howTo, c.howTo ? howTo : QString());

        // The permissions page: its own row, after the four others.
        PermissionsPageContent::Input input;
        input.browserAccess = c.access;
        const PermissionsPageContent page = PermissionsPageContent::make(input, kText);
        ASSERT_EQ(page.rows.size(), 5);
        const PermissionsPageContent::Row &row = page.rows.last();
        EXPECT_EQ(row.icon, u"globe"_s);
        EXPECT_EQ(row.title, u"desktop.browserTabs.title"_s);
        EXPECT_EQ(row.status, c.row);
        // Two short lines there: the status, and where the steps are.
        const QString status = c.status.isEmpty() ? u"desktop.browserTabs.desc"_s : c.status;
        EXPECT_EQ(row.description, c.howTo ? status + u"\ndesktop.browserTabs.hint"_s : status);
        // The row decides nothing about the page's buttons.
        PermissionsPageContent::Input without;
        EXPECT_EQ(page.showsContinue, PermissionsPageContent::make(without, kText).showsContinue);

        // The protection tab, while websites are blocked: a note for a
        // browser started without accessibility alone, the steps behind it.
        ProtectionTabInput tab;
        tab.browserAccess = c.access;
        tab.blocksWebsites = true;
        const std::optional<ProtectionTabContent::BrowserNote> note
            = ProtectionTabContent::make(tab, kText).browserNote;
        ASSERT_EQ(note.has_value(), c.access.state == State::unreadable);
        if (note)
            EXPECT_EQ(note->howTo, howTo);
    }
}
