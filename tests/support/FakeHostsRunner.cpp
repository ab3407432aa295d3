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
        done(Result{!refused && edit(m_hostsFile, command, section), {}});
        return;
    }
    // Holds nothing of this runner: the answer may come after it is gone.
    QTimer::singleShot(0, [file = m_hostsFile, command, section, refused, done = std::move(done)] {
        done(Result{!refused && edit(file, command, section), {}});
    });
}

void FakeHostsRunner::finish(bool ok, const QStringList &messages)
{
    ASSERT_FALSE(calls.isEmpty());
    const Call call = calls.takeFirst();
    if (ok) {
        ASSERT_TRUE(edit(m_hostsFile, call.command, call.section));
    }
    call.done(Result{ok, messages});
}

bool FakeHostsRunner::edit(const QString &hostsFile, Command command, const QByteArray &section)
{
    if (hostsFile.isEmpty())
        return true;
    const auto outcome
        = command == Command::Apply ? HostsFileEditor::apply(hostsFile, section) : HostsFileEditor::remove(hostsFile);
    return outcome.ok;
}

} // namespace qm::test
