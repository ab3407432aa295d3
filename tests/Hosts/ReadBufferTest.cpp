#include "Hosts/LargeBuffer.h"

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
TEST(LargeBuffer, ReadsTheWholeSourceUpToItsLimit)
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
        LargeBuffer buffer;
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

TEST(LargeBuffer, GrowingKeepsTheBytesAndMovingHandsThemOver)
{
    LargeBuffer buffer;
    ASSERT_TRUE(buffer.reserve(10));
    std::memcpy(buffer.data(), "0123456789", 10);
    buffer.resize(10);
    const qsizetype first = buffer.capacity();
    ASSERT_TRUE(buffer.reserve(first + 1));
    EXPECT_GT(buffer.capacity(), first);
    EXPECT_EQ(buffer.view(), QByteArrayView("0123456789"));

    LargeBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.view(), QByteArrayView("0123456789"));
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(buffer.data(), nullptr);
    buffer = std::move(moved);
    EXPECT_EQ(buffer.view(), QByteArrayView("0123456789"));
}
