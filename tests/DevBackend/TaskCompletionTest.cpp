// Completing a task: the proof goes along only when the person gives one, for
// a task that asks for proof too, and it belongs to that one completion.
#include "DevBackendFixture.h"

#include "Models/QMTask.h"

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::HttpReply;

// Adds nothing to the fixture; it only groups the completion tests under one name.
class TaskCompletionTest : public test::DevBackendTest
{
};

TEST_F(TaskCompletionTest, ProofIsSentOnlyWhenGiven)
{
    const QJsonObject proof{{u"type"_s, u"text"_s}, {u"content"_s, u"Read two chapters"_s}};
    const struct
    {
        const char *name;
        bool requiresProof;
        // Completions in turn, each rejected before the next.
        QList<QJsonObject> completions;
        // Status of the last completion only; earlier ones are not checked.
        int lastStatus;
        // Whether backend state holds a proof under the task's id after the last completion.
        bool proofKept;
    } cases[] = {
        {"asks for proof, none given", true, {QJsonObject{}}, 200, false},
        {"asks for proof, one given", true, {proof}, 200, true},
        {"asks for none, one given", false, {proof}, 200, true},
        {"done again without the proof given the first time", true, {proof, QJsonObject{}}, 200, false},
        {"a proof without content", true, {QJsonObject{{u"type"_s, u"text"_s}, {u"content"_s, u"  "_s}}}, 400, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case signs in and creates its own task, so proofs are looked up by a fresh id.
        const QString me = signIn(u"ada"_s, u"Ada"_s);
        const HttpReply made = call("POST", u"/tasks"_s,
                                    QJsonObject{{u"title"_s, u"Read"_s},
                                                {u"rewardMinutes"_s, 30},
                                                {u"repeatType"_s, u"once"_s},
                                                {u"requiresProof"_s, c.requiresProof}},
                                    me);
        ASSERT_EQ(made.status, 201) << made.body.toStdString();
        const QString id = made.as<QMTask>().id;
        const QString path = u"/tasks/%1/complete"_s.arg(id);

        HttpReply last;
        // Each completion after the first is preceded by a reject, so the task can be completed
        // again. A failing reject ends the whole test.
        for (qsizetype i = 0; i < c.completions.size(); ++i) {
            if (i > 0) {
                ASSERT_EQ(call("POST", u"/tasks/%1/reject"_s.arg(id), QJsonObject{}, me).status, 200);
            }
            last = call("POST", path, c.completions[i], me);
        }
        EXPECT_EQ(last.status, c.lastStatus) << last.body.toStdString();
        if (c.lastStatus == 200) {
            EXPECT_EQ(last.as<QMTask>().status, u"completed"_s);
        }
        // One proof per task id: the fourth case expects a later completion without proof to drop
        // the earlier proof, and a 400 keeps none.
        EXPECT_EQ(backend.state().taskProofs.contains(id), c.proofKept);
    }
}

} // namespace
} // namespace qm
