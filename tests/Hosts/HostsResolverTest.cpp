#include "Hosts/HostsSection.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUnshare = u"/usr/bin/unshare"_s;
const QString kGetent = u"/usr/bin/getent"_s;

// Looks each name up through the C library's resolver, as every program on
// the machine does, with `hostsFile` mounted over /etc/hosts in a mount
// namespace of the lookup's own: the machine's file is never touched. The
// address found for each name, or "none". Empty with `why` set where no
// private mount namespace can be made here.
QStringList lookUp(const QString &hostsFile, const QStringList &names, QString *why)
{
    // The names and the file reach the script as its arguments, never as
    // part of its text.
    const QString script = u"mount --bind \"$0\" /etc/hosts || exit 90\n"
                           "for name in \"$@\"; do\n"
                           "  getent hosts \"$name\" || echo none\n"
                           "done\n"_s;
    QProcess lookup;
    lookup.start(kUnshare,
                 QStringList{u"--mount"_s, u"--propagation"_s, u"private"_s, u"/bin/sh"_s, u"-c"_s, script, hostsFile}
                     + names);
    if (!lookup.waitForFinished(60000) || lookup.exitStatus() != QProcess::NormalExit || lookup.exitCode() != 0) {
        *why = u"no private mount namespace here: "_s + QString::fromLocal8Bit(lookup.readAllStandardError());
        return {};
    }
    QStringList found;
    for (const QByteArray &line : lookup.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            found << QString::fromLatin1(line.simplified().split(' ').value(0));
    }
    return found;
}

} // namespace

// The section written for a blocked site, read by the system's resolver: the
// site, its prefixed hosts and each in its fully qualified form (with a
// trailing dot, which the resolver looks up as a name of its own), in any
// case, all lead to the loopback address. A name outside the section finds
// nothing in the file.
TEST(HostsSectionThroughTheResolver, EveryFormOfABlockedNameLeadsToTheLoopback)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a private mount namespace";
    if (!QFile::exists(kUnshare) || !QFile::exists(kGetent))
        GTEST_SKIP() << "needs unshare and getent (util-linux, libc-bin)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hostsFile = dir.filePath(u"hosts"_s);
    QFile file(hostsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray base = "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n";
    file.write(HostsSection::replaceSection(base, HostsSection::generateHostsEntries({u"blocked.example"_s})).text);
    file.close();

    const struct
    {
        const char *name;
        const char *address;
    } cases[] = {
        {"blocked.example", "127.0.0.1"},    {"BLOCKED.Example", "127.0.0.1"},  {"www.blocked.example", "127.0.0.1"},
        {"blocked.example.", "127.0.0.1"},   {"BLOCKED.EXAMPLE.", "127.0.0.1"}, {"www.blocked.example.", "127.0.0.1"},
        {"m.blocked.example.", "127.0.0.1"}, {"open.example.", "none"},
    };
    QStringList names;
    for (const auto &c : cases)
        names << QString::fromLatin1(c.name);
    QString why;
    const QStringList found = lookUp(hostsFile, names, &why);
    if (found.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(found.size(), names.size()) << found.join(u' ').toStdString();
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(found[i].toStdString(), cases[i].address);
    }
}
