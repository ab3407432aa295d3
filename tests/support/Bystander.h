#pragma once

#include <QProcess>
#include <QString>

namespace qm::test {

// A process of our own that a test must never touch: it sleeps until the
// test is over, and the test checks it still runs.
struct Bystander
{
    Bystander()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        process.waitForStarted();
    }
    ~Bystander()
    {
        process.kill();
        process.waitForFinished();
    }
    Bystander(const Bystander &) = delete;
    Bystander &operator=(const Bystander &) = delete;

    QProcess process;
};

} // namespace qm::test
