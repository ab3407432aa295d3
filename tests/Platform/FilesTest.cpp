#include "Platform/Files.h"

#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <mutex>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// What this test binary syncs while recording: every fsync() goes through
// the definition below (the program's own calls and the libraries'), which
// notes the path of the descriptor and then syncs as usual.
std::atomic<bool> g_recording{false};
std::mutex g_syncedMutex;
QStringList g_synced;

QString descriptorPath(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QFile::decodeName(QByteArray(target, length)) : QString();
}

class SyncRecording
{
public:
    SyncRecording()
    {
        const std::lock_guard lock(g_syncedMutex);
        g_synced.clear();
        g_recording = true;
    }
    ~SyncRecording() { g_recording = false; }
    QStringList synced() const
    {
        const std::lock_guard lock(g_syncedMutex);
        return g_synced;
    }
};

} // namespace

extern "C" int fsync(int fd)
{
    using Sync = int (*)(int);
    static const Sync next = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    if (g_recording) {
        const QString path = descriptorPath(fd);
        const std::lock_guard lock(g_syncedMutex);
        g_synced.append(path);
    }
    return next(fd);
}

// A rename is an entry of the folder: until the folder is synced too, a
// power cut right after the write can bring the old file back.
TEST(Files, AnAtomicWriteSyncsItsFolder)
{
    test::TempEnv env;
    const QString folder = QFileInfo(env.path(QStringLiteral("state"))).absoluteFilePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("state.json"));
    ASSERT_TRUE(writeFileAtomically(file, "old"));

    const SyncRecording recording;
    ASSERT_TRUE(writeFileAtomically(file, "new"));
    EXPECT_TRUE(recording.synced().contains(QFileInfo(folder).canonicalFilePath()))
        << recording.synced().join(u' ').toStdString();
}
