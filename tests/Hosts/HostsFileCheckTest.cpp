#include "Hosts/HostsFileCheck.h"
#include "Hosts/HostsSection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

const QByteArray kSection = HostsSection::generateHostsEntries({"example.com", "youtube.com"});
const QByteArray kWritten = kSection.mid(1); // as it stands in the file, without its empty line
const QByteArray kStart = "# Quillmoor Protected Sites";
const QByteArray kEnd = "# End Quillmoor";
constexpr qsizetype kBlock = HostsFileCheck::kBlockBytes;

// Lines of the file's own, `size` bytes in all, the last one ended.
QByteArray ownLines(qsizetype size)
{
    QByteArray text;
    text.reserve(size);
    for (int i = 0; text.size() + 40 < size; ++i)
        text += "0.0.0.0 ads" + QByteArray::number(i) + ".tracker.example\n";
    text += QByteArray(size - text.size() - 1, 'x') + '\n';
    return text;
}

// `size` bytes of own lines with `inside` placed so that it begins at `at`.
QByteArray ownLinesWith(qsizetype size, qsizetype at, const QByteArray &inside)
{
    QByteArray text = ownLines(size);
    text.replace(at, inside.size(), inside);
    return text;
}

} // namespace

// The check decides the usual case block by block and everything else on the
// whole file; its verdict must be that of HostsSection::holdsSameHosts() on
// the whole text, where the blocks meet too.
TEST(HostsFileCheck, SameVerdictAsTheWholeFileComparison)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        QByteArray file;
        bool same;
    };
    const QByteArray crlfSection = QByteArray(kWritten).replace("\n", "\r\n");
    const Case cases[] = {
        {"the section written last", ownLines(300) + kSection, true},
        {"without its empty line", ownLines(300) + kWritten, true},
        {"the section alone", kWritten, true},
        {"the section ends the first block", ownLines(kBlock - kWritten.size()) + kWritten, true},
        {"the section begins at the second block", ownLines(kBlock) + kWritten, true},
        {"the section begins one byte before it", ownLines(kBlock - 1) + kWritten, true},
        {"the section begins one byte after it", ownLines(kBlock + 1) + kWritten, true},
        {"a start marker across the edge", ownLinesWith(2 * kBlock, kBlock - 9, "\n" + kStart + "\n") + kWritten,
         false},
        {"an end marker across the edge", ownLinesWith(2 * kBlock, kBlock - 3, "\n" + kEnd + "\n") + kWritten, false},
        {"a start marker at the edge", ownLinesWith(2 * kBlock, kBlock - 1, "\n" + kStart + "\n") + kWritten, false},
        {"a marker cut short by the edge", ownLinesWith(2 * kBlock, kBlock - 5, "\n# Quillmoor Pro\n") + kWritten,
         true},
        {"a marker in a comment", "# note: " + kStart + " was here\n" + kSection, false},
        {"the markers alike but not the same", "# Quillmoor Protected\n" + kSection, true},
        {"lines ended by CRLF before it", QByteArray("127.0.0.1 localhost\r\n::1 localhost\r\n") + kSection, true},
        {"the section's lines ended by CRLF", ownLines(200) + "\r\n" + crlfSection, true},
        {"the section at the end without its line end", ownLines(200) + kWritten.chopped(1), true},
        {"the last own line without its line end", "127.0.0.1 localhost" + kWritten, true},
        {"the section before other lines", "\n" + kWritten + "10.0.0.2 nas\n", true},
        {"a line after the section", ownLines(200) + kSection + "10.0.0.2 nas\n", true},
        {"another host", ownLines(200) + HostsSection::generateHostsEntries({"example.org"}), false},
        {"one host fewer", ownLines(200) + HostsSection::generateHostsEntries({"example.com"}), false},
        {"a byte changed at the end", ownLines(200) + kSection.chopped(2) + "X\n", false},
        {"an empty file", "", false},
        {"the section twice", kSection + kSection, true},
        {"a lone end marker before it", kEnd + "\n" + kSection, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("hosts"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.file), c.file.size());
        file.close();
        ASSERT_EQ(HostsSection::holdsSameHosts(c.file, kSection), c.same);
        EXPECT_EQ(HostsFileCheck::holdsSameHosts(path, kSection), c.same);
    }
}

// With a section per user and profile: only the owner's section counts, whether it
// comes last (decided while reading) or elsewhere.
TEST(HostsFileCheck, OnlyTheOwnersPartCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HostsSection::Owner mine{1000, "aaaa1111"};
    const HostsSection::Owner theirs{1001, "aaaa1111"};
    const QByteArray own = HostsSection::ownedSection(kSection, mine);
    const QByteArray other = HostsSection::ownedSection(kSection, theirs);
    const QByteArray otherList
        = HostsSection::ownedSection(HostsSection::generateHostsEntries({"example.org"}), theirs);
    const struct
    {
        const char *name;
        QByteArray file;
        bool same;
    } cases[] = {
        {"its own section last", ownLines(300) + own, true},
        {"its own section's tag across the block edge", ownLines(kBlock - 40) + own.mid(1), true},
        {"its own section ending the first block", ownLines(kBlock - own.size() + 1) + own.mid(1), true},
        {"its end marker's tag cut short", ownLines(300) + own.chopped(3) + "\n", false},
        {"its own section before another's", ownLines(300) + own + otherList, true},
        {"its own section after another's", ownLines(300) + otherList + own.mid(1), true},
        {"only another's section, with the same list", ownLines(300) + other, false},
        {"an untagged section still to take over", ownLines(300) + kSection + own, false},
        {"only an untagged section", ownLines(300) + kSection, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("hosts"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.file), c.file.size());
        file.close();
        ASSERT_EQ(HostsSection::holdsSameHosts(c.file, kSection, mine), c.same);
        EXPECT_EQ(HostsFileCheck::holdsSameHosts(path, kSection, mine), c.same);
    }
}

// What cannot be read says "not the same": only a write can tell. A file
// over the limit is not read at all (this one is sparse), and a FIFO in the
// file's place does not hold the check.
TEST(HostsFileCheck, UnreadableFilesAreNeverTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(HostsFileCheck::holdsSameHosts(dir.filePath(QStringLiteral("missing")), kSection));
    EXPECT_FALSE(HostsFileCheck::holdsSameHosts(dir.path(), kSection));

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(HostsFileCheck::holdsSameHosts(fifo, kSection));

    // The section at the end of a file one byte over the limit.
    const QString large = dir.filePath(QStringLiteral("large"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(HostsSection::kMaxHostsFileBytes + 1 - kWritten.size()));
    ASSERT_TRUE(file.seek(file.size()));
    ASSERT_EQ(file.write(kWritten), kWritten.size());
    file.close();
    ASSERT_EQ(QFile(large).size(), HostsSection::kMaxHostsFileBytes + 1);
    EXPECT_FALSE(HostsFileCheck::holdsSameHosts(large, kSection));
}
