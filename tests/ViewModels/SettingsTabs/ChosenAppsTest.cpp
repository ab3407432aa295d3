/*
 * Checks ChosenApps::inCatalogueOrder, which turns a set of chosen identities into AppInfo
 * entries. Per the cases, chosen apps the catalogue lists come first in catalogue order, each
 * named once by its first catalogue entry, and identities the catalogue lacks follow sorted, named
 * by the identity itself. Every entry carries only a bundle id and a name.
 */
#include "ViewModels/SettingsTabs/ChosenApps.h"

#include "support/CaseNames.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Firefox appears twice, at index 0 and 2, so the cases can check which entry names it.
QList<InstalledApp> catalogue()
{
    return {
        InstalledApp{u"org.mozilla.firefox"_s, u"Firefox"_s, u"org.mozilla.firefox"_s, {}},
        InstalledApp{u"code"_s, u"Visual Studio Code"_s, u"code"_s, {}},
        // The same application found in two folders.
        InstalledApp{u"org.mozilla.firefox"_s, u"Firefox (user)"_s, u"org.mozilla.firefox"_s, {}},
        InstalledApp{u"org.gnome.Nautilus"_s, u"Files"_s, u"org.gnome.Nautilus"_s, {}},
    };
}

struct ChosenCase
{
    const char *name;
    QSet<QString> chosen;
    // Identity and name, in the order the rule names them.
    QList<std::pair<QString, QString>> expected;
};

// QSet's iteration order is hash-based, so the output must not follow it; the many gone identities
// make an unsorted set order likely.
const ChosenCase kChosenCases[] = {
    {"nothing chosen", {}, {}},
    {"the catalogue's order, not the set's",
     {u"org.gnome.Nautilus"_s, u"code"_s},
     {{u"code"_s, u"Visual Studio Code"_s}, {u"org.gnome.Nautilus"_s, u"Files"_s}}},
    {"an entry listed twice is named once, by its first",
     {u"org.mozilla.firefox"_s},
     {{u"org.mozilla.firefox"_s, u"Firefox"_s}}},
    {"identities the catalogue no longer lists follow, sorted",
     {u"zz.gone"_s, u"code"_s, u"mm.gone"_s, u"aa.gone"_s, u"kk.gone"_s, u"bb.gone"_s},
     {{u"code"_s, u"Visual Studio Code"_s},
      {u"aa.gone"_s, u"aa.gone"_s},
      {u"bb.gone"_s, u"bb.gone"_s},
      {u"kk.gone"_s, u"kk.gone"_s},
      {u"mm.gone"_s, u"mm.gone"_s},
      {u"zz.gone"_s, u"zz.gone"_s}}},
};

class ChosenAppsOrder : public testing::TestWithParam<ChosenCase>
{
};

TEST_P(ChosenAppsOrder, NamesEachChosenAppOnceInAnOrderThatDoesNotChangeFromRunToRun)
{
    const ChosenCase &c = GetParam();
    QList<std::pair<QString, QString>> named;
    for (const AppInfo &app : ChosenApps::inCatalogueOrder(catalogue(), c.chosen)) {
        // Neither the package name nor the executable name is filled in.
        EXPECT_FALSE(app.packageName || app.executableName);
        // The bundle id is optional; an unset one would show as an empty string and fail the
        // comparison.
        named.append({app.bundleId.value_or(QString()), app.name});
    }
    EXPECT_EQ(named, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChosenAppsOrder, testing::ValuesIn(kChosenCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
