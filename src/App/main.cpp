#include "App/QuillmoorApp.h"

#include <openssl/crypto.h>

#include <sys/prctl.h>

int main(int argc, char **argv)
{
    // The process holds the account's tokens: no core file of it is written,
    // and no other program of the same user may attach to it and read its
    // memory (as password managers do). First, before anything is read.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // OpenSSL's exit handler frees its per-thread state while a thread that
    // used TLS (the network session's, or the pool thread that read the
    // certificate store) may still be running its own thread-exit cleanup of
    // the same block: a logout or Quit could then end in "double free".
    // Without the handler the process's end releases that memory instead.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return qm::QuillmoorApp::run(argc, argv);
}
