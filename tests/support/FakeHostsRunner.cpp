#include "FakeHostsRunner.h"

#include "Hosts/HostsFileEditor.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace qm::test {

FakeHostsRunner::FakeHostsRunner(Answer answer, QString hostsFile)
    : m_answer(answer)
    , m_hostsFile(std::move(hostsFile))
{
}

void FakeHostsRunner::run(Command command, const QByteArray &section, Completion done)
{
    ++started;
    commands << command;
    sections << section;
    if (onRun)
        onRun();
    if (m_answer == Answer::WhenFinished) {
        calls.append({command, section, std::move(done)});
        return;
    }
    const bool refused = started <= refusals;
    if (m_answer == Answer::AtOnce) {
        done(Result{!refused && edit(command, section), {}});
        return;
    }
    QTimer::singleShot(0, [this, command, section, refused, done = std::move(done)] {
        done(Result{!refused && edit(command, section), {}});
    });
}

void FakeHostsRunner::finish(bool ok, const QStringList &messages)
{
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    if (ok) {
        ASSERT_TRUE(edit(call.command, call.section));
    }
    call.done(Result{ok, messages});
}

bool FakeHostsRunner::edit(Command command, const QByteArray &section) const
{
    if (m_hostsFile.isEmpty())
        return true;
    const auto outcome = command == Command::Apply ? HostsFileEditor::apply(m_hostsFile, section)
                                                   : HostsFileEditor::remove(m_hostsFile);
    return outcome.ok;
}

} // namespace qm::test
