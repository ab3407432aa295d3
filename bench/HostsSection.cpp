// The hosts section at scale: generating it in the application, the helper's
// check of it, the replacement in the file, and the application's comparison
// of the file with a list, beside their floors: an atomic replacement of the
// file by the same bytes (a new file flushed, renamed over the old one, the
// folder flushed), which the editor must do at the least, and reading the
// file. Each write alternates between two lists so that every one changes the
// file.
//
// The goal of a change end to end is the processor time that generating,
// checking and applying it take beyond the floor's: the floor's time on the
// clock is mostly the disk's flushes, which vary by more from one second to
// the next than all of our work takes, so a ratio of times on the clock would
// measure the disk. At most 1 ms and 0.5 µs per domain at 1 000 and 10 000
// domains; at 100 000 it is reported only (there every name look-up on the
// machine already pays far more for the size of the file, see below). For
// information beside it, on the clock: the same as a multiple of the floor,
// and a plain write of the bytes, flushed, without the replacement.
//
// It also measures what every program on the machine pays once a section is
// in place: one name look-up that the hosts file does not answer, as glibc
// reads the whole file for it. That needs root: in a private mount namespace
// of this process a scratch file stands over /etc/hosts (and a scratch
// nsswitch.conf that asks the files only, so no name server is asked). The
// machine's own files are never written. Elsewhere it is skipped with a
// message.
#include "Hosts/HostsSection.h"
#include "Hosts/HostsFileCheck.h"
#include "Hosts/HostsFileEditor.h"

#include <QFile>
#include <QTemporaryDir>

#include "BenchmarkProgram.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <set>

#include <fcntl.h>
#include <netdb.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using namespace qm::bench;

namespace {

// A hosts file of the size many people have: the system's own lines and an
// ad-blocking list of a few thousand entries (about 150 KB).
QByteArray realisticHostsFile()
{
    QByteArray text = "127.0.0.1\tlocalhost\n127.0.1.1\tworkstation.home\tworkstation\n\n"
                      "# The following lines are desirable for IPv6 capable hosts\n"
                      "::1     localhost ip6-localhost ip6-loopback\nff02::1 ip6-allnodes\nff02::2 ip6-allrouters\n\n"
                      "# Ad servers\n";
    for (int i = 0; i < 5000; ++i)
        text += "0.0.0.0 ads" + QByteArray::number(i) + ".tracker-network.example\n";
    return text;
}

QStringList domainList(int count, int first)
{
    QStringList domains;
    domains.reserve(count);
    for (int i = first; i < first + count; ++i)
        domains.append(QStringLiteral("Site%1.Example.com").arg(i));
    return domains;
}

struct Fixture
{
    explicit Fixture(int count)
        : lists{domainList(count, 0), domainList(count, 1)}
        , path(dir.filePath(QStringLiteral("hosts")))
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(realisticHostsFile());
    }
    QStringList lists[2];
    QTemporaryDir dir;
    QString path;
};

void generate(benchmark::State &state)
{
    const QStringList domains = domainList(int(state.range(0)), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(HostsSection::generateHostsEntries(domains));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void helperCheck(benchmark::State &state)
{
    const QByteArray section = HostsSection::generateHostsEntries(domainList(int(state.range(0)), 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(HostsSection::isValidSectionInput(section));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void applyToFile(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    const QByteArray sections[2]
        = {HostsSection::generateHostsEntries(fixture.lists[0]), HostsSection::generateHostsEntries(fixture.lists[1])};
    int turn = 0;
    for (auto _ : state) {
        const auto outcome = HostsFileEditor::apply(fixture.path, sections[turn ^= 1]);
        if (!outcome.ok || !outcome.changed)
            state.SkipWithError("the write failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What one change costs end to end: the application generates the section,
// the helper checks it and replaces the file's section.
void generateAndApply(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        const QByteArray section = HostsSection::generateHostsEntries(fixture.lists[turn ^= 1]);
        if (!HostsSection::isValidSectionInput(section))
            state.SkipWithError("the helper refused the section");
        const auto outcome = HostsFileEditor::apply(fixture.path, section);
        if (!outcome.ok || !outcome.changed)
            state.SkipWithError("the write failed");
    }
    QFile file(fixture.path);
    state.counters["file_bytes"] = double(file.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

bool writeBytes(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// For information: the same final bytes written to a file and flushed to
// disk, without the replacement.
void writeFloor(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    const QByteArray bytes
        = HostsSection::replaceSection(realisticHostsFile(), HostsSection::generateHostsEntries(fixture.lists[0])).text;
    const QByteArray file = QFile::encodeName(fixture.dir.filePath(QStringLiteral("floor")));
    for (auto _ : state) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        writeBytes(fd, bytes);
        ::fsync(fd);
        ::close(fd);
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: what an atomic replacement of the file by the same bytes takes at
// the least, which the editor must do (a new file, its bytes flushed, renamed
// over the old one, the folder flushed).
void replaceFloor(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    const QByteArray bytes
        = HostsSection::replaceSection(realisticHostsFile(), HostsSection::generateHostsEntries(fixture.lists[0])).text;
    const QByteArray file = QFile::encodeName(fixture.dir.filePath(QStringLiteral("floor")));
    const QByteArray fresh = QFile::encodeName(fixture.dir.filePath(QStringLiteral("floor.new")));
    const QByteArray folder = QFile::encodeName(fixture.dir.path());
    for (auto _ : state) {
        const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && writeBytes(fd, bytes) && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written || ::rename(fresh.constData(), file.constData()) != 0) {
            state.SkipWithError("the replacement failed");
            break;
        }
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The application's check whether the file already holds the section it has
// generated (generating it is measured above), as the service makes it.
void compareWithFile(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    const QByteArray wanted = HostsSection::generateHostsEntries(fixture.lists[0]);
    // Its markers name the user and profile, as every section the
    // application writes does.
    HostsFileEditor::Target target = HostsFileEditor::scratch(fixture.path);
    target.owner = {uint(::getuid()), QByteArrayLiteral("0123456789abcdef")};
    HostsFileEditor::apply(target, wanted);
    for (auto _ : state) {
        if (!HostsFileCheck::holdsSameHosts(fixture.path, wanted, target.owner))
            state.SkipWithError("the file does not hold the list");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of the comparison: reading the same file.
void readFloor(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    HostsFileEditor::apply(fixture.path, HostsSection::generateHostsEntries(fixture.lists[0]));
    for (auto _ : state)
        benchmark::DoNotOptimize(readFile(fixture.path));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

ino_t inodeOf(const char *path)
{
    struct stat st
    {
    };
    return ::stat(path, &st) == 0 ? st.st_ino : 0;
}

// A scratch /etc/hosts in a private mount namespace of this process, made
// once. `error` says why there is none.
struct PrivateHostsFile
{
    PrivateHostsFile()
    {
        if (::geteuid() != 0) {
            error = "skipped: needs root, to stand a scratch file over /etc/hosts in a private mount namespace";
            return;
        }
        const ino_t machineNamespace = inodeOf("/proc/self/ns/mnt");
        // Private all the way down: nothing mounted here reaches the machine.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            error = std::string("skipped: no private mount namespace: ") + std::strerror(errno);
            return;
        }
        if (inodeOf("/proc/self/ns/mnt") == machineNamespace) {
            error = "skipped: the mount namespace did not change";
            return;
        }
        hosts = QFile::encodeName(dir.filePath(QStringLiteral("hosts")));
        const QByteArray nsswitch = QFile::encodeName(dir.filePath(QStringLiteral("nsswitch.conf")));
        if (!write(hosts, "127.0.0.1 localhost\n") || !write(nsswitch, "hosts: files\n")
            || ::mount(hosts.constData(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0
            || ::mount(nsswitch.constData(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0
            || inodeOf("/etc/hosts") != inodeOf(hosts.constData())) {
            error = std::string("skipped: cannot stand scratch files over /etc/hosts: ") + std::strerror(errno);
            hosts.clear();
        }
    }

    // Rewrites the scratch file itself (never /etc/hosts): the bind mount
    // shows its inode, so it is written in place.
    static bool write(const QByteArray &path, const QByteArray &bytes)
    {
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir dir;
    QByteArray hosts;
    std::string error;
};

// One look-up of a name that no line of the file answers, with a section of
// the given number of domains in place (none for 0).
void lookupUnlistedName(benchmark::State &state)
{
    static PrivateHostsFile scratch;
    if (!scratch.error.empty()) {
        state.SkipWithError(scratch.error.c_str());
        return;
    }
    QByteArray text = realisticHostsFile();
    if (state.range(0) > 0)
        text
            = HostsSection::replaceSection(text, HostsSection::generateHostsEntries(domainList(int(state.range(0)), 0)))
                  .text;
    if (!PrivateHostsFile::write(scratch.hosts, text)) {
        state.SkipWithError("cannot write the scratch hosts file");
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    for (auto _ : state) {
        addrinfo *found = nullptr;
        const int result = ::getaddrinfo("not-listed.quillmoor.invalid", nullptr, &hints, &found);
        if (result == 0) {
            ::freeaddrinfo(found);
            state.SkipWithError("the unlisted name was found");
            break;
        }
    }
    state.counters["file_bytes"] = double(text.size());
}

void printFigures(const TimesReporter &reporter)
{
    std::FILE *out = reporter.figures();
    for (const int domains : {1000, 10000, 100000}) {
        const std::string size = std::to_string(domains);
        const auto change = reporter.cpuTimes.find("generateAndApply/" + size);
        const auto floor = reporter.cpuTimes.find("replaceFloor/" + size);
        if (change == reporter.cpuTimes.end() || floor == reporter.cpuTimes.end())
            continue;
        // Both in milliseconds (the benchmarks' unit).
        const double beyond = change->second - floor->second;
        std::fprintf(out, "generateAndApply/%s beyond replaceFloor/%s: %.3f ms processor time", size.c_str(),
                     size.c_str(), beyond);
        if (domains <= 10000) {
            const double goal = 1.0 + 0.0005 * domains;
            std::fprintf(out, " (goal <= %.1f ms)%s\n", goal, beyond <= goal ? "" : "  OVER");
        } else {
            std::fprintf(out, " (reported, not judged)\n");
        }
    }
    struct Ratio
    {
        const char *measured;
        const char *floor;
        double goal; // 0: for information
    };
    const Ratio ratios[] = {
        {"compareWithFile", "readFloor", 1.5},
        {"generateAndApply", "replaceFloor", 0},
        {"writeFloor", "replaceFloor", 0},
    };
    for (const Ratio &ratio : ratios) {
        for (const char *size : {"1000", "10000", "100000"}) {
            reporter.printRatio(std::string(ratio.measured) + '/' + size, std::string(ratio.floor) + '/' + size,
                                ratio.goal, nullptr, ratio.goal > 0 ? nullptr : "for information, real time");
        }
    }
}

} // namespace

#define QM_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(generate) QM_SIZES;
BENCHMARK(helperCheck) QM_SIZES;
BENCHMARK(compareWithFile) QM_SIZES;
BENCHMARK(readFloor) QM_SIZES;
BENCHMARK(applyToFile) QM_SIZES;
BENCHMARK(generateAndApply) QM_SIZES;
BENCHMARK(writeFloor) QM_SIZES;
BENCHMARK(replaceFloor) QM_SIZES;
BENCHMARK(lookupUnlistedName)->Arg(0) QM_SIZES;

int main(int argc, char **argv)
{
    // Every write and its floors meet the disk in whatever state the one
    // before left it in, and its flushes take longer or shorter from one
    // second to the next: each is measured nine times for a fifth of a second,
    // the repetitions of all of them in random turns, and the medians
    // compared.
    return BenchmarkProgram{
        .defaultFlags = BenchmarkProgram::repeatedInRandomTurns(9), .aggregate = "median", .figures = printFigures}
        .run(argc, argv);
}
