#pragma once

// The packaged cpp-httplib is a compiled library built with these switches, and some of its
// types change layout with them, so every file including the header must agree. The fake peers
// still speak plain HTTP on loopback only.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT 1
#endif
#include <httplib.h>

#include <atomic>

namespace filvano::test {

// An httplib server that runs its own connection loop, so a handler can make the server close
// the connection without writing any reply, and so stopping never waits on idle keep-alive
// connections or slow readers.
class FakePeerServer : public httplib::Server {
public:
    // Called from a handler: the connection it runs on closes without any reply.
    static void dropCurrentConnection();

    // Ends the connection loops promptly; stop() ends the listening.
    void beginShutdown() { m_stopping = true; }
    bool isStopping() const;

private:
    bool process_and_close_socket(socket_t sock) override;

    std::atomic<bool> m_stopping = false;
};

} // namespace filvano::test
