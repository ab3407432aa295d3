#include "App/QuillmoorApp.h"

#include <openssl/crypto.h>

int main(int argc, char **argv)
{
    // OpenSSL's exit handler frees its per-thread state while a thread that
    // used TLS (the network session's, or the pool thread that read the
    // certificate store) may still be running its own thread-exit cleanup of
    // the same block: a logout or Quit could then end in "double free".
    // Without the handler the process's end releases that memory instead.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return qm::QuillmoorApp::run(argc, argv);
}
