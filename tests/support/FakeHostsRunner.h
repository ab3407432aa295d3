#pragma once

// The privileged hosts edit as a test sets it up. Every run is recorded; it
// is answered at once, on the next turn of the event loop, or when the test
// says (finish()). With a scratch hosts file, an edit that succeeds is made
// to it the way the helper makes it; runs can be refused, as a dismissed
// password prompt refuses them, end without a prompt, as pkexec without an
// authentication agent does, or fail as a write that cannot be made. Each run
// edits the section of this user and the profile it names (and of the gone
// profiles it names), as the helper does. As through pkexec, an agent
// answered every run but those that end without a prompt.

#include "Hosts/HostsEditRunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm::test {

class FakeHostsRunner : public HostsEditRunner
{
public:
    enum class Answer { AtOnce, NextTurn, WhenFinished };

    struct Call
    {
        Command command;
        QByteArray profile;
        QByteArray section;
        Untagged untagged;
        Completion done;
        QList<QByteArray> goneProfiles = {};
    };

    explicit FakeHostsRunner(Answer answer = Answer::AtOnce, QString hostsFile = {});

    using HostsEditRunner::run;
    void run(const Edit &edit, Completion done) override;

    // Answers the oldest open call (Answer::WhenFinished); a success edits the
    // scratch file first. A failure is one of the write (a busy lock, an I/O
    // error); refuse() answers as a dismissed password prompt does,
    // finishWithoutPrompt() as pkexec that could show none.
    void finish(bool ok, const QStringList &messages = {});
    void refuse();
    void finishWithoutPrompt();

    // This many runs are refused before any succeeds.
    int refusals = 0;
    // While set, every run is refused.
    bool refusing = false;
    // While set, every run ends as pkexec does when no password prompt can
    // be shown (no authentication agent).
    bool noPrompt = false;
    // While set, every run fails as a write does that the helper could not
    // make, with these lines.
    bool failing = false;
    QStringList failure{QStringLiteral("quillmoor-hosts-helper: cannot replace the hosts file: Read-only file system")};
    // Called as each run starts, to note its place among other fakes.
    std::function<void()> onRun;

    int started = 0;
    QList<Command> commands;
    QList<QByteArray> sections;
    QList<QByteArray> profiles;
    QList<Untagged> untaggedSections;
    QList<QList<QByteArray>> goneProfiles;
    // The calls not answered yet (Answer::WhenFinished).
    QList<Call> calls;

private:
    // The edit made to the scratch file, if any; false when it failed.
    static bool edit(const QString &hostsFile, const Edit &edit);
    // A run an agent answered, through to the helper or refused.
    static Result answered(bool ok, const QStringList &messages = {});
    static Result refusal();
    static Result withoutAgent();
    Result answer(const QString &hostsFile, const Edit &edit) const;

    Answer m_answer;
    QString m_hostsFile;
};

} // namespace qm::test
