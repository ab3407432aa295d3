#include "Hosts/ReadBuffer.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace qm;

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 4093) % 26);
    return bytes;
}

} // namespace

// One read loop serves the editor (a file, its size known) and the helper (a
// pipe, its size not): whatever is expected, it reads the source whole, up
// to the limit, and refuses a byte more.
TEST(ReadBuffer, ReadsTheWholeSourceUpToItsLimit)
{
    constexpr qsizetype MiB = qsizetype(1) << 20;
    struct Case
    {
        const char *name;
        qsizetype size;
        qsizetype expected;
        qsizetype limit;
        bool ok;
    };
    const Case cases[] = {
        {"nothing", 0, 0, MiB, true},
        {"as expected", 5 * MiB + 3, 5 * MiB + 3, 64 * MiB, true},
        {"more than expected: it grows", 9 * MiB + 1, 100, 64 * MiB, true},
        {"less than expected", 1000, 8 * MiB, 64 * MiB, true},
        {"exactly the limit", 3 * MiB, 0, 3 * MiB, true},
        {"one byte over the limit", 3 * MiB + 1, 0, 3 * MiB, false},
        {"far over the limit, the limit expected", 7 * MiB, MiB, MiB, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = pattern(c.size);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // The writer stops when the reader has gone (a broken pipe is an
        // error here, not a signal to the whole test).
        std::thread writer([&bytes, fd = ends[1]] {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (written <= 0)
                    break;
                done += written;
            }
            ::close(fd);
        });
        ReadBuffer buffer;
        errno = 0;
        const bool ok = buffer.readAll(ends[0], c.expected, c.limit);
        const int error = errno;
        ::close(ends[0]);
        writer.join();
        EXPECT_EQ(ok, c.ok);
        if (c.ok)
            EXPECT_TRUE(buffer.view() == QByteArrayView(bytes));
        else
            EXPECT_EQ(error, EFBIG);
    }
}

// A buffer read again holds the new source only; a source that cannot be
// read leaves it empty and says why.
TEST(ReadBuffer, ReadingAgainReplacesTheBytesAndAFailedReadSaysWhy)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const QByteArray bytes = pattern(70000);
    ASSERT_EQ(::write(ends[1], "first read", 10), 10);
    ::close(ends[1]);
    ReadBuffer buffer;
    ASSERT_TRUE(buffer.readAll(ends[0], 100000, 1000000));
    EXPECT_EQ(buffer.view(), QByteArrayView("first read"));
    ::close(ends[0]);

    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&bytes, fd = ends[1]] {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (written <= 0)
                break;
            done += written;
        }
        ::close(fd);
    });
    ASSERT_TRUE(buffer.readAll(ends[0], 0, 1000000));
    writer.join();
    ::close(ends[0]);
    EXPECT_TRUE(buffer.view() == QByteArrayView(bytes));

    ASSERT_EQ(::pipe(ends), 0);
    errno = 0;
    // The end that is written to cannot be read from.
    EXPECT_FALSE(buffer.readAll(ends[1], 10, 100));
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(buffer.view().isEmpty());
    ::close(ends[0]);
    ::close(ends[1]);
}
