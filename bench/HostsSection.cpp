// The hosts section at scale: generating it in the application, the helper's
// check of it, the replacement in the file, and the application's comparison
// of the file with a list, beside the floor of writing the same bytes to a
// file. Each write alternates between two lists so that every one changes
// the file.
#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace qm;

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
    const QByteArray sections[2] = {HostsSection::generateHostsEntries(fixture.lists[0]),
                                    HostsSection::generateHostsEntries(fixture.lists[1])};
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

// The floor: the same final bytes written to a file and flushed to disk.
void writeFloor(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    const QByteArray bytes =
        HostsSection::replaceSection(realisticHostsFile(), HostsSection::generateHostsEntries(fixture.lists[0])).text;
    const QByteArray file = QFile::encodeName(fixture.dir.filePath(QStringLiteral("floor")));
    for (auto _ : state) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, size_t(left));
            if (written <= 0)
                break;
            data += written;
            left -= written;
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The application's check whether the file already holds a list: generate
// the hosts, read the file's section, compare as sets.
void compareWithFile(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    HostsFileEditor::apply(fixture.path, HostsSection::generateHostsEntries(fixture.lists[0]));
    for (auto _ : state) {
        const QByteArray wanted = HostsSection::generateHostsEntries(fixture.lists[0]);
        QFile file(fixture.path);
        file.open(QIODevice::ReadOnly);
        if (!HostsSection::holdsSameHosts(file.readAll(), wanted))
            state.SkipWithError("the file does not hold the list");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

#define QM_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(generate) QM_SIZES;
BENCHMARK(helperCheck) QM_SIZES;
BENCHMARK(compareWithFile) QM_SIZES;
BENCHMARK(applyToFile) QM_SIZES;
BENCHMARK(generateAndApply) QM_SIZES;
BENCHMARK(writeFloor) QM_SIZES;

BENCHMARK_MAIN();
