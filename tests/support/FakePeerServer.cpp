#include "FakePeerServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace filvano::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Waits are cut into slices this long so a stopping server is noticed quickly.
constexpr int kPollSliceMs = 20;

struct ConnectionState {
    bool dropped = false;
};

// Handlers run on the thread that serves their connection.
thread_local ConnectionState *t_connection = nullptr;

milliseconds toDuration(time_t sec, time_t usec)
{
    return milliseconds(sec * 1000 + usec / 1000);
}

// True once the socket is ready for `events` (or has hung up, which the next read or write
// reports); false on timeout, error or shutdown.
bool waitFor(socket_t sock, short events, milliseconds timeout, const FakePeerServer &server)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (server.isStopping())
            return false;
        pollfd pfd{sock, events, 0};
        const int rc = ::poll(&pfd, 1, kPollSliceMs);
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
    }
}

void describeAddress(const sockaddr_storage &addr, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto &in = reinterpret_cast<const sockaddr_in &>(addr);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(addr);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, const FakePeerServer &server, const ConnectionState &state,
                     milliseconds readTimeout, milliseconds writeTimeout)
        : m_sock(sock), m_server(server), m_state(state), m_readTimeout(readTimeout),
          m_writeTimeout(writeTimeout)
    {
    }

    using httplib::Stream::write;

    bool is_readable() const override
    {
        return hasBuffered() || waitFor(m_sock, POLLIN, m_readTimeout, m_server);
    }

    // Bytes of the next request already read off the socket.
    bool hasBuffered() const { return m_bufferStart < m_bufferEnd; }

    // A dropped connection accepts no bytes, so httplib gives up on the reply before its
    // status line.
    bool is_writable() const override
    {
        return !m_state.dropped && waitFor(m_sock, POLLOUT, m_writeTimeout, m_server);
    }

    // httplib reads header lines a byte at a time: served from a buffer, as its own socket
    // stream does, instead of a poll and a recv for each byte.
    ssize_t read(char *ptr, size_t size) override
    {
        if (!hasBuffered()) {
            if (!is_readable())
                return -1;
            ssize_t n;
            do {
                n = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_bufferStart = 0;
            m_bufferEnd = size_t(n);
        }
        const size_t n = std::min(size, m_bufferEnd - m_bufferStart);
        std::memcpy(ptr, m_buffer + m_bufferStart, n);
        m_bufferStart += n;
        return ssize_t(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            describeAddress(addr, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            describeAddress(addr, ip, port);
    }

    socket_t socket() const override { return m_sock; }

private:
    socket_t m_sock;
    const FakePeerServer &m_server;
    const ConnectionState &m_state;
    milliseconds m_readTimeout;
    milliseconds m_writeTimeout;
    char m_buffer[4096];
    size_t m_bufferStart = 0;
    size_t m_bufferEnd = 0;
};

} // namespace

void FakePeerServer::dropCurrentConnection()
{
    if (t_connection)
        t_connection->dropped = true;
}

bool FakePeerServer::isStopping() const
{
    return m_stopping || svr_sock_ == INVALID_SOCKET;
}

bool FakePeerServer::process_and_close_socket(socket_t sock)
{
    ConnectionState state;
    t_connection = &state;
    ConnectionStream stream(sock, *this, state, toDuration(read_timeout_sec_, read_timeout_usec_),
                            toDuration(write_timeout_sec_, write_timeout_usec_));
    const milliseconds idleTimeout = toDuration(keep_alive_timeout_sec_, 0);

    bool ok = true;
    for (size_t remaining = keep_alive_max_count_; remaining > 0 && !state.dropped; --remaining) {
        if (!stream.hasBuffered() && !waitFor(sock, POLLIN, idleTimeout, *this))
            break;
        bool closed = false;
        ok = process_request(stream, remaining == 1, closed, nullptr);
        if (!ok || closed)
            break;
    }
    t_connection = nullptr;

    // Nothing is left unread after a request, so this closes with a FIN: the client sees an
    // empty reply when the connection was dropped.
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok && !state.dropped;
}

} // namespace filvano::test
