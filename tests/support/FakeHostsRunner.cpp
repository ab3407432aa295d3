/*
 * Records each hosts edit a test asks for and answers it in the mode the constructor chose: at
 * once, through a zero-delay timer, or only when the test calls finish(), refuse() or
 * finishWithoutPrompt(). answer() picks the outcome from the switches in a fixed order: refusal
 * first, then no prompt, then failure, else success. A success is then made to the scratch file
 * through HostsFileEditor. Calls left open in WhenFinished mode wait in calls and are answered
 * oldest first.
 */
#include "FakeHostsRunner.h"

#include "Hosts/HostsFileEditor.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm::test {

FakeHostsRunner::FakeHostsRunner(Answer answer, QString hostsFile)
    : m_answer(answer)
    , m_hostsFile(std::move(hostsFile))
{
}

void FakeHostsRunner::run(const Edit &edit, Completion done)
{
    // Each run is recorded before any answer, so a test sees it even when it is left open.
    ++started;
    commands << edit.command;
    sections << edit.section;
    profiles << edit.profile;
    untaggedSections << edit.untagged;
    goneProfiles << edit.goneProfiles;
    if (onRun)
        onRun();
    // No outcome is decided here; the completion waits for the test to answer it.
    if (m_answer == Answer::WhenFinished) {
        calls.append({edit.command, edit.profile, edit.section, edit.untagged, std::move(done), edit.goneProfiles});
        return;
    }
    const Result result = answer(m_hostsFile, edit);
    if (m_answer == Answer::AtOnce) {
        done(result);
        return;
    }
    // Holds nothing of this runner: the answer may come after it is gone. The
    // file is edited when the answer comes, as the helper's run ends then.
    QTimer::singleShot(0, [file = m_hostsFile, edit, result, done = std::move(done)] {
        // A failed answer is passed on as it is; a success is replaced by the outcome of the edit
        // made now.
        done(result.ok ? answered(FakeHostsRunner::edit(file, edit)) : result);
    });
}

FakeHostsRunner::Result FakeHostsRunner::answer(const QString &hostsFile, const Edit &edit) const
{
    // started already counts this run, so refusals = 2 refuses runs 1 and 2 and lets run 3
    // through.
    if (refusing || started <= refusals)
        return refusal();
    if (noPrompt)
        return withoutAgent();
    if (failing)
        return answered(false, failure);
    // NextTurn edits when it answers.
    return answered(m_answer == Answer::NextTurn || FakeHostsRunner::edit(hostsFile, edit));
}

void FakeHostsRunner::finish(bool ok, const QStringList &messages)
{
    // An ASSERT_ failure returns from this void function, so with no open call nothing is taken or
    // answered.
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    if (ok) {
        // The file is edited before the completion runs, so the caller finds it already changed.
        ASSERT_TRUE(edit(m_hostsFile, {call.command, call.profile, call.section, call.untagged, call.goneProfiles}));
    }
    call.done(answered(ok, messages));
}

void FakeHostsRunner::refuse()
{
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    call.done(refusal());
}

void FakeHostsRunner::finishWithoutPrompt()
{
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    call.done(withoutAgent());
}

FakeHostsRunner::Result FakeHostsRunner::answered(bool ok, const QStringList &messages)
{
    // Every result but withoutAgent() goes through here and is marked as answered by an agent.
    Result result{ok, messages};
    result.agentAnswered = true;
    return result;
}

FakeHostsRunner::Result FakeHostsRunner::refusal()
{
    Result result = answered(false);
    result.refused = true;
    return result;
}

FakeHostsRunner::Result FakeHostsRunner::withoutAgent()
{
    // couldNotAsk and noAgent mark a run that no agent saw; agentAnswered is not set.
    Result result{false, {QStringLiteral("Error executing command as another user: No authentication agent found.")}};
    result.couldNotAsk = true;
    result.noAgent = true;
    return result;
}

bool FakeHostsRunner::edit(const QString &hostsFile, const Edit &edit)
{
    // With no scratch file there is nothing to edit, and the edit counts as made.
    if (hostsFile.isEmpty())
        return true;
    HostsFileEditor::Target target = HostsFileEditor::scratch(hostsFile);
    // The owner is this process's user and the edit's profile, with the third field true only for
    // Untagged::TakeOver.
    target.owner = {uint(::getuid()), edit.profile, edit.untagged == Untagged::TakeOver};
    target.goneProfiles = edit.goneProfiles;
    // Any command other than Apply removes the section.
    const auto outcome = edit.command == Command::Apply ? HostsFileEditor::apply(target, edit.section)
                                                        : HostsFileEditor::remove(target);
    return outcome.ok;
}

} // namespace qm::test
