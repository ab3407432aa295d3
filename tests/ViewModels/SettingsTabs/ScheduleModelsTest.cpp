/*
 * Tests the schedule editor and the schedule tab against the development backend behind the store,
 * after a sign-in in SetUp. editor() and tab() build fresh models over the same store, with text
 * looked up as bare keys and the editor's time zone fixed to Europe/Berlin. saved() puts a
 * schedule on the backend through the store first, so a tab built afterwards lists it. Each case
 * drives a model, scripts or holds back backend replies, and waits with spinUntil until the store
 * or the model's content shows the outcome, including when the model is destroyed while its
 * request is still open.
 */
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"
#include "ViewModels/SettingsTabs/ScheduleTabModel.h"

#include "AppState/AppStateFixture.h"
#include "Models/Json.h"
#include "support/RunTask.h"

#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class ScheduleWorld : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
    }

    std::unique_ptr<CreateScheduleModel> editor()
    {
        // The lambda is the editor's time zone source; the first test expects the listed schedule
        // to carry Europe/Berlin, so changing it changes that expectation.
        return std::make_unique<CreateScheduleModel>(
            CreateScheduleModel::Deps{state(), [] { return u"Europe/Berlin"_s; }, TextLookup::keys()});
    }
    std::unique_ptr<ScheduleTabModel> tab()
    {
        return std::make_unique<ScheduleTabModel>(ScheduleTabModel::Deps{state(), TextLookup::keys()});
    }

    // A schedule saved on the backend and listed by the store.
    BlockSchedule saved(const QString &name)
    {
        CreateScheduleInput in;
        in.name = name;
        // The upper-cased name becomes the schedule's id and UTC its time zone, so the tab tests
        // can delete "ONE", "TWO" and "THREE" by id.
        return run(state().addSchedule(CreateScheduleContent::schedule(in, name.toUpper(), u"UTC"_s)));
    }
};

class CreateScheduleModelTest : public ScheduleWorld
{
};
class ScheduleTabModelTest : public ScheduleWorld
{
};

TEST_F(CreateScheduleModelTest, CreateAppendsTheBackendsCopyAndFinishes)
{
    auto model = editor();
    QSignalSpy finished(model.get(), &CreateScheduleModel::finished);
    model->create();
    // With no name set, create() sends nothing to the backend.
    EXPECT_EQ(backend.requestCount("POST", u"/schedules"_s), 0) << "no name yet";

    model->setName(u"Work"_s);
    // Days go in as indices out of order and are listed as mon, wed, fri: 0 maps to mon, 2 to wed,
    // 4 to fri, in week order.
    model->setSelectedDays({4, 0, 2});
    model->create();
    // While the POST is open the button is disabled and titled with the creating key, and the
    // store lists nothing yet.
    EXPECT_FALSE(model->content().createEnabled);
    EXPECT_EQ(model->content().createTitle, u"common.creating"_s);
    EXPECT_TRUE(state().schedules().isEmpty()) << "listed only as the backend's copy";
    // finished fires once the backend answers; the listed copy then carries a userId the editor
    // never set.
    ASSERT_TRUE(spinUntil([&] { return finished.size() == 1; }));

    ASSERT_EQ(state().schedules().size(), 1);
    const BlockSchedule &listed = state().schedules().at(0);
    EXPECT_TRUE(listed.userId.has_value());
    EXPECT_EQ(listed.days, (QList<QString>{u"mon"_s, u"wed"_s, u"fri"_s}));
    EXPECT_EQ(listed.timezone, u"Europe/Berlin"_s);
}

TEST_F(CreateScheduleModelTest, AFailedCreateKeepsTheEditorWithEverything)
{
    auto model = editor();
    QSignalSpy finished(model.get(), &CreateScheduleModel::finished);
    model->setName(u"Night"_s);
    model->setStartTime(u"22:00"_s);
    model->setEndTime(u"07:00"_s);
    // A scripted 500 makes the create fail, so the test waits for the button to be enabled again
    // rather than for finished, which must not fire.
    backend.script("POST", u"/schedules"_s, DevReply::error(500, u"Database unavailable"_s));
    model->create();
    ASSERT_TRUE(spinUntil([&] { return model->content().createEnabled; }));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_TRUE(model->content().failure);
    EXPECT_EQ(model->input().name, u"Night"_s);
    EXPECT_EQ(model->input().startTime, u"22:00"_s);
    EXPECT_TRUE(state().schedules().isEmpty());
}

TEST_F(CreateScheduleModelTest, AnEditorClosedWhileSavingStillListsTheSchedule)
{
    auto model = editor();
    model->setName(u"Work"_s);
    // The held reply is built from the editor's own input but with the id SERVER-ID, so the listed
    // copy can be told apart by id.
    BlockSchedule answer = CreateScheduleContent::schedule(model->input(), u"SERVER-ID"_s, u"UTC"_s);
    answer.userId = u"U1"_s;
    backend.script("POST", u"/schedules"_s, DevReply::json(encodeJson(answer), 201).heldBack());
    model->create();
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("POST", u"/schedules"_s) == 1; }));
    // The editor is destroyed only after the backend has seen the POST, and the reply is released
    // after that; the schedule must still be listed.
    model.reset();
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return state().schedules().size() == 1; }));
    EXPECT_EQ(state().schedules().at(0).id, u"SERVER-ID"_s);
}

TEST_F(ScheduleTabModelTest, DeleteRemovesOnlyWhatTheBackendLetGo)
{
    // Their ids are the upper-cased names: ONE, TWO, THREE.
    saved(u"One"_s);
    saved(u"Two"_s);
    saved(u"Three"_s);
    auto model = tab();
    ASSERT_EQ(model->content().rows.size(), 3);
    EXPECT_FALSE(model->content().showsEmpty);

    // Confirmed: gone.
    model->deleteSchedule(u"ONE"_s);
    ASSERT_TRUE(spinUntil([&] { return model->content().rows.size() == 2; }));
    EXPECT_FALSE(model->content().failure);

    // Refused: kept, and the tab says why.
    backend.script("DELETE", u"/schedules/TWO"_s, DevReply::error(500, u"Try later"_s));
    model->deleteSchedule(u"TWO"_s);
    ASSERT_TRUE(spinUntil([&] { return bool(model->content().failure); }));
    EXPECT_EQ(model->content().rows.size(), 2);

    // Unknown to the backend: gone too, and the failure line with it.
    backend.script("DELETE", u"/schedules/TWO"_s, DevReply::error(404, u"Not found"_s));
    model->deleteSchedule(u"TWO"_s);
    ASSERT_TRUE(spinUntil([&] { return model->content().rows.size() == 1; }));
    EXPECT_FALSE(model->content().failure);
    EXPECT_EQ(model->content().rows.at(0).id, u"THREE"_s);
}

TEST_F(ScheduleTabModelTest, TheTabGoneDuringADeleteStillEndsIt)
{
    saved(u"One"_s);
    // The DELETE reply is held back so the tab can be destroyed while the request is open; the
    // store must still drop the schedule once the reply is released.
    backend.script("DELETE", u"/schedules/ONE"_s, DevReply::json(QJsonObject{{"success", true}}).heldBack());
    auto model = tab();
    model->deleteSchedule(u"ONE"_s);
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("DELETE", u"/schedules/ONE"_s) == 1; }));
    model.reset();
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return state().schedules().isEmpty(); }));
}

} // namespace
