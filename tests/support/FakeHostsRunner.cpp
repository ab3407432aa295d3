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

void FakeHostsRunner::run(Command command, const QByteArray &profile, const QByteArray &section, Untagged untagged,
                          Completion done)
{
    ++started;
    commands << command;
    sections << section;
    profiles << profile;
    untaggedSections << untagged;
    if (onRun)
        onRun();
    if (m_answer == Answer::WhenFinished) {
        calls.append({command, profile, section, untagged, std::move(done)});
        return;
    }
    const bool refused = refusing || started <= refusals;
    if (m_answer == Answer::AtOnce) {
        done(Result{!refused && edit(m_hostsFile, command, profile, section, untagged), {}, refused});
        return;
    }
    // Holds nothing of this runner: the answer may come after it is gone.
    QTimer::singleShot(0, [file = m_hostsFile, command, profile, section, untagged, refused, done = std::move(done)] {
        done(Result{!refused && edit(file, command, profile, section, untagged), {}, refused});
    });
}

void FakeHostsRunner::finish(bool ok, const QStringList &messages)
{
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    if (ok) {
        ASSERT_TRUE(edit(m_hostsFile, call.command, call.profile, call.section, call.untagged));
    }
    call.done(Result{ok, messages});
}

void FakeHostsRunner::refuse()
{
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    call.done(Result{false, {}, true});
}

bool FakeHostsRunner::edit(const QString &hostsFile, Command command, const QByteArray &profile,
                           const QByteArray &section, Untagged untagged)
{
    if (hostsFile.isEmpty())
        return true;
    HostsFileEditor::Target target = HostsFileEditor::scratch(hostsFile);
    target.owner = {uint(::getuid()), profile, untagged == Untagged::TakeOver};
    const auto outcome
        = command == Command::Apply ? HostsFileEditor::apply(target, section) : HostsFileEditor::remove(target);
    return outcome.ok;
}

} // namespace qm::test
