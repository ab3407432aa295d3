/*
 * Tests GuardianIllustrationPickerContent::make, which turns the backend's illustration list and
 * the current key into tiles, titles and save-button state. It also tests settings, which builds
 * the JSON sent on save. The automatic tile comes first with an empty key, and listed
 * illustrations follow in the backend's order. At most one tile is selected, and an unlisted
 * current key selects none. A tile names a picture only when its key is a plain illustration name.
 * TextLookup::keys() renders each text as its key, so the expected texts read as keys.
 */
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerContent.h"

#include "Models/Json.h"
#include "support/CaseNames.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Two illustrations in the backend's order: reading before nature.
QList<IllustrationOption> listed()
{
    return {IllustrationOption{u"ill-reading"_s, u"Reading"_s, u"calm"_s},
            IllustrationOption{u"ill-nature"_s, u"Nature"_s, u"outdoors"_s}};
}

struct SelectionCase
{
    const char *name;
    QString currentKey;
    // The tile drawn selected, by key ("" the automatic one); none: no tile.
    std::optional<QString> selected;
};

// An empty current key selects the automatic tile; a key missing from the list selects nothing.
const SelectionCase kSelectionCases[] = {
    {"automatic", u""_s, u""_s},
    {"listed", u"ill-nature"_s, u"ill-nature"_s},
    {"unlisted", u"ill-gone"_s, std::nullopt},
};

class GuardianIllustrationPickerSelection : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(GuardianIllustrationPickerSelection, HighlightsOneTileAtMost)
{
    const SelectionCase &c = GetParam();
    const GuardianIllustrationPickerContent content
        = GuardianIllustrationPickerContent::make({listed(), c.currentKey}, TextLookup::keys());
    QStringList selected;
    for (const auto &tile : content.tiles) {
        if (tile.selected)
            selected << tile.key;
    }
    EXPECT_EQ(selected, c.selected ? QStringList{*c.selected} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianIllustrationPickerSelection, testing::ValuesIn(kSelectionCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

struct PictureCase
{
    const char *name;
    QString key;
    bool hasPicture;
};

// Only the first row names a picture. Each other key breaks the plain form with a path, dots, an
// extension, capitals, a line feed, or a name that is not an illustration's.
const PictureCase kPictureCases[] = {
    {"plain name", u"ill-reading"_s, true},        {"slash", u"ill-a/b"_s, false},
    {"parent folder", u"../ill-reading"_s, false}, {"dots in the name", u"ill-.."_s, false},
    {"absolute path", u"/etc/passwd"_s, false},    {"with extension", u"ill-reading.svg"_s, false},
    {"capitals", u"ill-Reading"_s, false},         {"trailing line feed", u"ill-reading\n"_s, false},
    {"not an illustration", u"photo"_s, false},
};

class GuardianIllustrationPickerPicture : public testing::TestWithParam<PictureCase>
{
};

TEST_P(GuardianIllustrationPickerPicture, OnlyAPlainIllustrationNameNamesAPicture)
{
    const PictureCase &c = GetParam();
    const GuardianIllustrationPickerContent content = GuardianIllustrationPickerContent::make(
        {{IllustrationOption{c.key, u"Name"_s, u"calm"_s}}, QString()}, TextLookup::keys());
    // The automatic tile plus the one listed illustration.
    ASSERT_EQ(content.tiles.size(), 2);
    // A rejected key still gets its tile and caption, only without a picture.
    EXPECT_EQ(content.tiles[1].picture, c.hasPicture ? std::optional<QString>(c.key) : std::nullopt);
    EXPECT_EQ(content.tiles[1].caption, u"Name"_s);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianIllustrationPickerPicture, testing::ValuesIn(kPictureCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(GuardianIllustrationPickerContent, AutomaticTileFirstThenTheBackendsOrder)
{
    GuardianIllustrationPickerInput in{listed(), u"ill-reading"_s};
    GuardianIllustrationPickerContent c = GuardianIllustrationPickerContent::make(in, TextLookup::keys());
    // The subtitle reuses the title's text.
    EXPECT_EQ(c.title, u"desktop.guardian.blockScreen"_s);
    EXPECT_EQ(c.subtitle, c.title);
    ASSERT_EQ(c.tiles.size(), 3);
    EXPECT_EQ(
        c.tiles[0],
        (GuardianIllustrationPickerContent::Tile{QString(), u"settings.autoMode"_s, u"ill-meditation"_s, true, false}));
    EXPECT_EQ(c.tiles[1].key, u"ill-reading"_s);
    EXPECT_TRUE(c.tiles[1].selected);
    EXPECT_EQ(c.tiles[2].key, u"ill-nature"_s);
    EXPECT_EQ(c.saveTitle, u"common.save"_s);
    EXPECT_TRUE(c.saveEnabled);

    // Nothing listed: the automatic tile alone. Tiles stay tappable while saving.
    in = {{}, QString(), true};
    c = GuardianIllustrationPickerContent::make(in, TextLookup::keys());
    ASSERT_EQ(c.tiles.size(), 1);
    EXPECT_TRUE(c.tiles[0].selected);
    EXPECT_EQ(c.saveTitle, u"common.saving"_s);
    // While saving, the button shows the saving text with no symbol, and it is disabled.
    EXPECT_TRUE(c.saveSymbol.isEmpty());
    EXPECT_FALSE(c.saveEnabled);
}

struct SettingsCase
{
    const char *name;
    QString key;
    const char *expected;
};

// The key is sent as it is, even when unlisted; an empty key chooses the automatic illustration.
const SettingsCase kSettingsCases[] = {
    {"automatic clears", u""_s, R"({"blockIllustrationKey":""})"},
    {"listed", u"ill-reading"_s, R"({"blockIllustrationKey":"ill-reading"})"},
    {"unlisted unchanged", u"ill-gone"_s, R"({"blockIllustrationKey":"ill-gone"})"},
};

class GuardianIllustrationPickerSettings : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(GuardianIllustrationPickerSettings, SendsTheKeyAlone)
{
    const SettingsCase &c = GetParam();
    // Compared as JSON values, so key order and spacing in the expected text don't matter.
    EXPECT_EQ(encodeJson(GuardianIllustrationPickerContent::settings(c.key)),
              QJsonValue(QJsonDocument::fromJson(QByteArray(c.expected)).object()));
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianIllustrationPickerSettings, testing::ValuesIn(kSettingsCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
