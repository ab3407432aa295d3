// A library preloaded into the program by the exit test. It holds back the
// thread-exit cleanup of OpenSSL's per-thread state in every thread but the
// main one until the process has begun to exit, then lets it run while the
// exit is under way. That is the interleaving in which an exit handler that
// frees the same state (OpenSSL's own, unless it is turned off) frees it
// twice: rare by chance, certain here.

#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

using Destructor = void (*)(void *);
using KeyCreate = int (*)(pthread_key_t *, Destructor);

constexpr std::size_t kSlots = 32;
// A thread that ends while the program still runs waits no longer than this.
constexpr auto kLongestHold = std::chrono::seconds(3);

std::array<std::atomic<Destructor>, kSlots> g_originals{};
std::atomic<std::size_t> g_used{0};

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_exiting = false;
// Threads inside a held-back cleanup, waiting or running it.
int g_held = 0;

bool onMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

template <std::size_t Slot>
void heldBack(void *value)
{
    const Destructor original = g_originals[Slot].load();
    if (onMainThread()) {
        original(value);
        return;
    }
    {
        std::unique_lock lock(g_mutex);
        ++g_held;
        g_changed.wait_for(lock, kLongestHold, [] { return g_exiting; });
    }
    original(value);
    {
        std::lock_guard lock(g_mutex);
        --g_held;
    }
    g_changed.notify_all();
}

template <std::size_t... Slots>
constexpr std::array<Destructor, kSlots> makeTrampolines(std::index_sequence<Slots...>)
{
    return {&heldBack<Slots>...};
}
constexpr std::array<Destructor, kSlots> kTrampolines = makeTrampolines(std::make_index_sequence<kSlots>{});

bool calledFromCrypto(void *caller)
{
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libcrypto");
}

// Runs late in the exit, after the exit handlers the program registered:
// releases the held threads and waits until their cleanup has run.
__attribute__((destructor)) void releaseAtExit()
{
    std::unique_lock lock(g_mutex);
    g_exiting = true;
    g_changed.notify_all();
    g_changed.wait_for(lock, std::chrono::seconds(2), [] { return g_held == 0; });
}

} // namespace

extern "C" int pthread_key_create(pthread_key_t *key, Destructor destructor)
{
    static const auto real = reinterpret_cast<KeyCreate>(dlsym(RTLD_NEXT, "pthread_key_create"));
    if (destructor && calledFromCrypto(__builtin_return_address(0))) {
        const std::size_t slot = g_used.fetch_add(1);
        if (slot < kSlots) {
            g_originals[slot].store(destructor);
            return real(key, kTrampolines[slot]);
        }
    }
    return real(key, destructor);
}
