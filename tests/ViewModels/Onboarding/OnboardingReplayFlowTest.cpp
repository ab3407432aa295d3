// A wizard completed to the end, its stored choices replayed after the first
// sign-in against the development backend: what the user chose is what the
// account gets.
#include "Services/BackendTestEnv.h"

#include "Platform/Defaults.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/Auth/OnboardingSetupReplay.h"
#include "ViewModels/Onboarding/OnboardingFlowModel.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class OnboardingReplayFlow : public BackendTest
{
public:
    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
        backend.clearRequests();
    }

    // The wizard run through with the answers `answer` gives, finished on
    // its last page; its settings are the ones the sign-in reads.
    void completeWizard(const std::function<void(OnboardingFlowModel &)> &answer)
    {
        OnboardingFlowModel flow({wizardStore.state, env.defaults()});
        answer(flow);
        for (int page = 0; page < OnboardingFlowModel::kLastPage; ++page)
            flow.nextPage();
        flow.completeOnboarding();
        ASSERT_FALSE(wizardStore.state.isOnboarding());
    }

    void replay()
    {
        run(OnboardingSetupReplay::apply({*api, env.defaults(), clock,
                                          []() -> QCoro::Task<QString> { co_return u"Ada's laptop"_s; },
                                          [] { return u"Europe/Istanbul"_s; }, TextLookup::translated()}));
    }

    // "METHOD /path" and the fields that carry the choices.
    QStringList sent() const
    {
        QStringList out;
        for (const dev::DevRequest &r : backend.requests()) {
            const QJsonObject body = r.jsonObject();
            QString line = QString::fromLatin1(r.method) + u' ' + r.path;
            for (const char *key : {"category", "unblockPolicy", "cooldownHours", "name", "scheduleType", "days",
                                    "startTime", "endTime", "deviceName"}) {
                const QJsonValue value = body.value(QLatin1String(key));
                if (value.isUndefined())
                    continue;
                QString text
                    = value.isArray() ? value.toVariant().toStringList().join(u',') : value.toVariant().toString();
                line += u' ' + QLatin1String(key) + u'=' + text;
            }
            out << line;
        }
        return out;
    }

    StoreFixture wizardStore;
    ManualClock clock;
    std::unique_ptr<APIService> api;
};

TEST_F(OnboardingReplayFlow, ChoicesBecomeRulesScheduleAndDevice)
{
    const struct
    {
        const char *name;
        std::function<void(OnboardingFlowModel &)> answer;
        QStringList expected;
    } cases[] = {
        {"cooldown of 72 hours on weekdays",
         [](OnboardingFlowModel &f) {
             f.toggleCategory(u"news"_s);
             f.toggleCategory(u"social_media"_s);
             f.setUnblockPolicy(u"cooldown"_s);
             f.setCooldownHours(72);
             f.setScheduleType(u"work"_s);
         },
         {u"POST /block-rules category=social_media unblockPolicy=cooldown cooldownHours=72"_s,
          u"POST /block-rules category=news unblockPolicy=cooldown cooldownHours=72"_s,
          u"POST /schedules name="_s + L.t(u"onboarding.schedule.workTime"_s)
              + u" scheduleType=recurring days=mon,tue,wed,thu,fri startTime=09:00 endTime=17:00"_s,
          u"POST /devices deviceName=Ada's laptop"_s}},
        // The hours go with a cooldown only; the custom plan keeps the
        // wizard's fixed times and no days.
        {"timed with a custom plan",
         [](OnboardingFlowModel &f) {
             f.toggleCategory(u"gaming"_s);
             f.setUnblockPolicy(u"timed"_s);
             f.setTimedBlockMinutes(120);
             f.setScheduleType(u"custom"_s);
         },
         {u"POST /block-rules category=gaming unblockPolicy=timed"_s,
          u"POST /schedules name="_s + L.t(u"onboarding.schedule.custom"_s)
              + u" scheduleType=recurring startTime=09:00 endTime=18:00"_s,
          u"POST /devices deviceName=Ada's laptop"_s}},
        // No rule to schedule: only this computer is registered.
        {"nothing chosen", [](OnboardingFlowModel &) {}, {u"POST /devices deviceName=Ada's laptop"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        wizardStore.state.setIsOnboarding(true);
        completeWizard(c.answer);
        ASSERT_TRUE(env.defaults().boolValue(keys::kOnboardingComplete));
        replay();
        EXPECT_EQ(sent(), c.expected);
        EXPECT_FALSE(env.defaults().contains(keys::kOnboardingSetup)) << "replayed once";
    }
}

} // namespace
} // namespace qm::test
