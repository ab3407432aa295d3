/*
 * Tests GuardianIllustrationPickerModel on GuardianPair's linked parent and kid, driven through
 * the parent's client. A model loads the illustration list on construction, choose() changes the
 * pending key, and save() sends one PUT to the connection's settings. On success the model passes
 * the key to the callback, which records it in selected, and emits finished. On a refusal it emits
 * workEnded, shows a failure and stays open. The tests also check that a failed or stopped list
 * load leaves only the automatic tile.
 */
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"

#include "GuardianPair.h"
#include "support/CaseNames.h"
#include "support/Eventually.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class GuardianIllustrationPickerModelTest : public GuardianPair
{
protected:
    // selectedKey is the key the sheet opens on; the save rows show that nullopt and empty both
    // send the automatic key. The callback records every key the model passes on.
    std::unique_ptr<GuardianIllustrationPickerModel> makeModel(std::optional<QString> selectedKey)
    {
        return std::make_unique<GuardianIllustrationPickerModel>(
            GuardianIllustrationPickerModel::Deps{*parentApi, connectionId, std::move(selectedKey),
                                                  [this](const QString &key) { selected << key; }, TextLookup::keys()});
    }
    // Every PUT to this connection's settings, in the order sent.
    QList<DevRequest> saved() const { return sent("PUT", u"/guardian/connections/{id}/settings"_s); }
    static void waitForList(GuardianIllustrationPickerModel &model)
    {
        // More than one tile means the list has arrived, so choose() has something to pick.
        QM_ASSERT_EVENTUALLY(model.content().tiles.size() > 1, 10000);
    }

    QStringList selected;
};

struct SaveCase
{
    const char *name;
    std::optional<QString> opened;
    // Tapped before Save; none taps nothing.
    std::optional<QString> tapped;
    // Tapped after Save, before the answer.
    std::optional<QString> tappedWhileSaving;
    QString sent;
};

// The rows send automatic, a tapped listed key, a return to automatic, an untouched key again, and
// a tap during the save that must not change what goes out.
const SaveCase kSaveCases[] = {
    {"automatic", std::nullopt, std::nullopt, std::nullopt, u""_s},
    {"opened on empty", u""_s, std::nullopt, std::nullopt, u""_s},
    {"listed", std::nullopt, u"ill-nature"_s, std::nullopt, u"ill-nature"_s},
    {"automatic again", u"ill-reading"_s, u""_s, std::nullopt, u""_s},
    {"resent untouched", u"ill-reading"_s, std::nullopt, std::nullopt, u"ill-reading"_s},
    {"tap during save", std::nullopt, u"ill-sunrise"_s, u"ill-cycling"_s, u"ill-sunrise"_s},
};

class GuardianIllustrationPickerSave : public GuardianIllustrationPickerModelTest,
                                       public testing::WithParamInterface<SaveCase>
{
};

TEST_P(GuardianIllustrationPickerSave, SendsTheChoiceAtSaveAndPassesItOn)
{
    const SaveCase &c = GetParam();
    auto model = makeModel(c.opened);
    QSignalSpy finished(model.get(), &GuardianIllustrationPickerModel::finished);
    waitForList(*model);
    if (c.tapped)
        model->choose(*c.tapped);
    // Save is pressed twice; the checks below allow only one request.
    model->save();
    model->save();
    // A tap while the save runs must change neither the sent key nor the key passed on.
    if (c.tappedWhileSaving)
        model->choose(*c.tappedWhileSaving);
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
    EXPECT_EQ(selected, QStringList{c.sent});
    const QList<DevRequest> requests = saved();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].jsonObject(), (QJsonObject{{u"blockIllustrationKey"_s, c.sent}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianIllustrationPickerSave, testing::ValuesIn(kSaveCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST_F(GuardianIllustrationPickerModelTest, AnUnlistedKeyGoesUnchangedAndItsRefusalKeepsTheSheet)
{
    // A key the backend no longer lists: no tile is selected, yet save sends the key unchanged.
    auto model = makeModel(u"ill-retired"_s);
    QSignalSpy ended(model.get(), &GuardianIllustrationPickerModel::workEnded);
    waitForList(*model);
    for (const auto &tile : model->content().tiles)
        EXPECT_FALSE(tile.selected) << tile.key.toStdString();
    model->save();
    // The backend refuses the key; workEnded marks the end of the attempt without finished.
    QM_ASSERT_EVENTUALLY(ended.count() == 1, 10000);
    ASSERT_EQ(saved().size(), 1);
    EXPECT_EQ(saved()[0].jsonObject(), (QJsonObject{{u"blockIllustrationKey"_s, u"ill-retired"_s}}));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(model->content().failure);
    // Save stays enabled for another try, and the input keeps the key the sheet opened with.
    EXPECT_TRUE(model->content().saveEnabled);
    EXPECT_EQ(model->input().currentKey, u"ill-retired"_s);
}

TEST_F(GuardianIllustrationPickerModelTest, AFailedOrLateLoadLeavesTheAutomaticTileAlone)
{
    // The list fails to load: only the automatic tile is left, selected, and no failure is shown.
    backend.script("GET", u"/guardian/illustrations"_s, DevReply::error(500, u"Gone fishing"_s));
    auto failed = makeModel(std::nullopt);
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/guardian/illustrations"_s) == 1, 10000);
    QTest::qWait(50);
    ASSERT_EQ(failed->content().tiles.size(), 1);
    EXPECT_TRUE(failed->content().tiles[0].automatic);
    EXPECT_TRUE(failed->content().tiles[0].selected);
    EXPECT_FALSE(failed->content().failure);

    backend.script(
        "GET", u"/guardian/illustrations"_s,
        DevReply::json(QJsonDocument::fromJson(R"([{"key":"ill-nature","name":"Nature","category":"x"}])").array())
            .heldBack());
    auto late = makeModel(std::nullopt);
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/guardian/illustrations"_s) == 2, 10000);
    // Stops the load before the held list is released, so its late answer must be ignored.
    late->stopLoading();
    backend.releaseHeld();
    QTest::qWait(100);
    EXPECT_EQ(late->content().tiles.size(), 1);
}

} // namespace
