/*
 * Checks the app picker's search filter in two ways, through the plain
 * AppPickerContent::filteredApps function and through an InstalledAppFilterModel over an
 * InstalledAppListModel, and expects both to keep the same rows in catalogue order. Per the cases,
 * the search matches either the display name or the identity regardless of case, and the typed
 * text is used without trimming. Two further tests check the picker's caption and selected count,
 * and how a tick in the list model is redrawn and kept while a search hides and shows its row.
 */
#include "ViewModels/SettingsTabs/AppPickerContent.h"
#include "ViewModels/SettingsTabs/InstalledAppListModel.h"

#include "support/CaseNames.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

QList<InstalledApp> catalogue()
{
    auto app = [](const char *id, const char *name) {
        // The identity is passed both first and third, the display name second, and the last field
        // is left default.
        return InstalledApp{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(id), {}};
    };
    return {app("org.mozilla.firefox", "Firefox"), app("code", "Visual Studio Code"),
            app("org.gnome.Nautilus", "Files"), app("org.kde.dolphin", "Dolphin"),
            app("gimp", "GNU Image Manipulation Program")};
}

struct FilterCase
{
    const char *name;
    const char *search;
    QStringList ids;
};

// The two blank cases show the text is not trimmed: a lone space matches only the names that
// contain a space, and " Files" misses "Files".
const FilterCase kFilterCases[] = {
    {"empty keeps all in order", "", {"org.mozilla.firefox", "code", "org.gnome.Nautilus", "org.kde.dolphin", "gimp"}},
    {"capitals find lower case", "FIR", {"org.mozilla.firefox"}},
    {"identity part", "org.", {"org.mozilla.firefox", "org.gnome.Nautilus", "org.kde.dolphin"}},
    {"identity in other case", "nautilus", {"org.gnome.Nautilus"}},
    {"blank kept as typed", " ", {"code", "gimp"}},
    {"blank around a name does not match", " Files", {}},
    {"nothing matches", "zzz", {}},
};

class AppPickerFilter : public testing::TestWithParam<FilterCase>
{
};

TEST_P(AppPickerFilter, MatchesNameOrIdentityIgnoringCase)
{
    const FilterCase &c = GetParam();
    const QString search = QString::fromUtf8(c.search);
    QStringList ids;
    // The plain function takes the whole list and the search text and returns the kept entries in
    // their original order.
    for (const InstalledApp &app : AppPickerContent::filteredApps(catalogue(), search))
        ids << app.bundleId;
    EXPECT_EQ(ids, c.ids);

    // The list model's filter keeps the same rows.
    InstalledAppListModel list;
    // The same catalogue goes through the Qt models, so both paths must agree row for row.
    list.setApps(catalogue());
    InstalledAppFilterModel filter;
    filter.setSourceModel(&list);
    filter.setSearchText(search);
    QStringList shown;
    for (int row = 0; row < filter.rowCount(); ++row)
        shown << filter.index(row, 0).data(InstalledAppListModel::BundleIdRole).toString();
    EXPECT_EQ(shown, c.ids);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppPickerFilter, testing::ValuesIn(kFilterCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(AppPickerContent, CountsEveryChosenAppAlsoHiddenOnes)
{
    // With nothing chosen the count line is absent rather than reading zero; the count is an int,
    // so hidden apps count as well.
    EXPECT_FALSE(AppPickerContent::make(0, TextLookup::keys()).count.has_value());
    const AppPickerContent c = AppPickerContent::make(3, TextLookup::keys());
    EXPECT_EQ(c.caption, u"desktop.quickBlock.selectApps"_s);
    EXPECT_EQ(c.count, u"3 common.selected"_s);
    EXPECT_EQ(c.searchPlaceholder, u"common.searchApps"_s);
}

TEST(InstalledAppListModel, ATickRedrawsOnlyItsRowAndSurvivesTheSearch)
{
    InstalledAppListModel list;
    list.setApps(catalogue());
    InstalledAppFilterModel filter;
    filter.setSourceModel(&list);
    // The spy watches the source list, not the filter, since the tick lives in the list.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    list.setChosen({u"code"_s});
    ASSERT_EQ(changed.size(), 1);
    // Row 1 is "code" in catalogue order, and only that row is reported changed.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(list.index(1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    filter.setSearchText(u"fire"_s);
    ASSERT_EQ(filter.rowCount(), 1);
    // With "fire" only Firefox is shown, at filter row 0, and it carries no tick.
    EXPECT_EQ(filter.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    filter.setSearchText({});
    // After the search is cleared "code" is back at row 1 and still ticked.
    EXPECT_EQ(filter.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Setting the same chosen set again changes no row, so no further dataChanged is emitted and
    // the count stays at 1.
    list.setChosen({u"code"_s});
    EXPECT_EQ(changed.size(), 1);
}

} // namespace
