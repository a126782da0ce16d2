#include "support/LoopbackRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pavilo::test {
namespace {

// Binding port 0 lets the kernel choose a free port, which getsockname then reads back into port.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

// host must be a numeric IPv4 address, since inet_pton parses no host names; any failure gives -1
// and closes the socket.
int connectTo(const QString& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // With TCP_NODELAY set, the small relayed packets leave at once instead of waiting to be
    // coalesced.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // The loop covers partial sends and retries after EINTR. MSG_NOSIGNAL makes a peer that
        // has gone away return an error instead of raising SIGPIPE.
        const ssize_t written = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

struct Connection {
    int program = -1; // -1 once the program's side is cut
    int server = -1;
    // What the server says on it goes no further: it is read and dropped (and with
    // endOnAnswer the connection ends once the server has said something).
    bool muted = false;
    bool endOnAnswer = false;
    // A statement held back from the server until lateAt; handed over once that came.
    QByteArray late;
    std::chrono::steady_clock::time_point lateAt;
    bool lateHanded = false;
};

void closeSide(int fd) {
    if (fd >= 0)
        ::close(fd);
}

// The MariaDB query packet of a statement: its length (3 bytes), sequence 0, COM_QUERY, text.
QByteArray queryPacket(const QByteArray& statement) {
    // The length counts the command byte too: "SELECT 1" is 8 bytes, so the packet starts 09 00
    // 00, then sequence 00 and command 03.
    const int length = statement.size() + 1;
    QByteArray packet;
    packet.append(char(length & 0xff));
    packet.append(char((length >> 8) & 0xff));
    packet.append(char((length >> 16) & 0xff));
    packet.append(char(0));
    packet.append(char(0x03));
    packet.append(statement);
    return packet;
}

} // namespace

struct LoopbackRelay::Impl {
    QString serverHost;
    int serverPort = 0;
    int listener = -1;
    int port = 0;
    int wake[2] = {-1, -1};
    std::mutex mutex;
    std::condition_variable answered;
    quint64 asked = 0; // changes asked for, and the last one the relay thread has acted on
    quint64 actedOn = 0;
    bool held = false;
    std::chrono::steady_clock::time_point heldUntil;
    bool dropRequested = false;
    bool stopping = false;
    QByteArray awaitedPacket; // the query whose answer is to be dropped, while awaited
    bool endAwaitedOnAnswer = false;
    bool answerDropped = false;
    QByteArray latePacket; // the query to deliver late, while awaited
    int lateDelayMs = 0;
    LateStatement lateState = LateStatement::Pending;
    std::condition_variable lateSettled;
    std::vector<Connection> connections; // the relay thread's own
    std::thread thread;

    // Asks for a change and waits until the relay thread acts on it.
    void tell(const std::function<void()>& change) {
        // The change runs under the lock, so the loop sees it whole.
        std::unique_lock<std::mutex> lock(mutex);
        change();
        const quint64 request = ++asked;
        const char byte = 1;
        (void)::write(wake[1], &byte, 1);
        // The predicate is checked before any wait. Because the destructor sets stopping inside
        // its change, its tell returns at once even though the loop breaks without updating
        // actedOn.
        answered.wait(lock, [&] { return actedOn >= request || stopping; });
    }

    void closeAll() {
        for (const Connection& c : connections) {
            closeSide(c.program);
            closeSide(c.server);
        }
        connections.clear();
    }

    // The awaited statement on its way to the server: its answer goes no further. The statement
    // to deliver late cuts the program off and waits; false then (it is not passed on now).
    bool noteAwaitedStatement(Connection& c, const QByteArray& bytes) {
        const std::lock_guard<std::mutex> lock(mutex);
        // The match looks for the whole packet within the bytes of a single read. The late pattern
        // is tried first, and each pattern is cleared once it matches, so it acts on one statement
        // only.
        if (!latePacket.isEmpty() && bytes.contains(latePacket)) {
            latePacket.clear();
            ::close(c.program);
            // With its own side closed, the program sees the connection lost while the statement
            // waits for the server; poll ignores the -1 descriptor from now on.
            c.program = -1;
            c.muted = true;
            c.late = bytes;
            c.lateAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(lateDelayMs);
            return false;
        }
        if (awaitedPacket.isEmpty() || !bytes.contains(awaitedPacket))
            return true;
        c.muted = true;
        c.endOnAnswer = endAwaitedOnAnswer;
        awaitedPacket.clear();
        // This is set when the statement is passed on, not when its answer arrives.
        answerDropped = true;
        return true;
    }

    void settleLate(LateStatement state) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            lateState = state;
        }
        lateSettled.notify_all();
    }

    // Hands each late statement whose time came to the server; the milliseconds until the next
    // one is due (-1: none waits). A connection the server ended meanwhile is noted in `ended`.
    int handOverLateStatements(std::vector<size_t>& ended) {
        const auto now = std::chrono::steady_clock::now();
        int nextMs = -1;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (c.late.isEmpty() || c.lateHanded)
                continue;
            if (now < c.lateAt) {
                // The added millisecond offsets the cast rounding down: with 2.4 ms left the wait
                // is 3, so poll does not wake just short of the due time.
                const int dueMs = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(c.lateAt - now).count() +
                    1);
                nextMs = nextMs < 0 ? dueMs : std::min(nextMs, dueMs);
                continue;
            }
            c.lateHanded = true;
            // A failed send means the server ended the session before it received the statement.
            if (!writeAll(c.server, c.late.constData(), c.late.size())) {
                settleLate(LateStatement::SessionEnded);
                ended.push_back(i);
            }
        }
        return nextMs;
    }

    // What the server says on a connection whose statement comes late: before the statement,
    // only its end counts (the session was ended); after it, any answer (it ran the statement).
    void noteLateConnectionHeard(size_t index, bool closed, std::vector<size_t>& ended) {
        // Server bytes that arrive before the hand-over are read and dropped. Settling also ends
        // the connection, so it settles only once.
        const Connection& c = connections[index];
        if (closed) {
            settleLate(LateStatement::SessionEnded);
            ended.push_back(index);
        } else if (c.lateHanded) {
            settleLate(LateStatement::Answered);
            ended.push_back(index);
        }
    }

    // On each turn the loop hands over due late statements and applies requests under the lock. It
    // then polls until the earlier of the hold's end and the next late statement, or without a
    // timeout when neither is pending.
    void loop() {
        std::vector<size_t> ended;
        for (;;) {
            bool holding = false;
            int waitMs = -1;
            ended.clear();
            const int lateMs = handOverLateStatements(ended);
            removeEnded(ended);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    break;
                if (dropRequested) {
                    closeAll();
                    dropRequested = false;
                }
                // A hold that has run out ends here, even without a letGo call.
                if (held && std::chrono::steady_clock::now() >= heldUntil)
                    held = false;
                holding = held;
                waitMs =
                    holding
                        ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               heldUntil - std::chrono::steady_clock::now())
                                               .count()) +
                              1
                        : -1;
                // Waiting tell calls return only from here, so when dropConnections returns the
                // sockets are closed, and when hold returns the loop has stopped polling.
                actedOn = asked;
            }
            answered.notify_all();
            if (lateMs >= 0)
                waitMs = waitMs < 0 ? lateMs : std::min(waitMs, lateMs);
            std::vector<pollfd> watched{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
            // While the relay is holding, connections are not polled, so their bytes wait in
            // kernel buffers and flow on once the hold ends.
            if (!holding) {
                for (const Connection& c : connections) {
                    watched.push_back({c.program, POLLIN, 0});
                    watched.push_back({c.server, POLLIN, 0});
                }
            }
            if (::poll(watched.data(), watched.size(), waitMs) < 0 && errno != EINTR)
                break;
            if (watched[0].revents & POLLIN) {
                char bytes[64];
                (void)::read(wake[0], bytes, sizeof bytes);
            }
            if (watched[1].revents & POLLIN) {
                const int program = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (program >= 0) {
                    // Each accepted program gets its own server connection, and if the server
                    // cannot be reached the program's socket is closed at once. A new connection
                    // goes to the end, outside this turn's watched list, so the indices stay
                    // aligned.
                    const int server = connectTo(serverHost, serverPort);
                    if (server < 0)
                        ::close(program);
                    else
                        connections.push_back({program, server});
                }
            }
            // Bytes each way; a side that ends ends its connection.
            ended.clear();
            for (size_t i = 2; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                // From entry 2 on, the entries come in program-then-server pairs in connections
                // order, so entry 5 is the server side of connection 1.
                const size_t index = (i - 2) / 2;
                Connection& c = connections[index];
                const int from = watched[i].fd;
                const int to = from == c.program ? c.server : c.program;
                char buffer[65536];
                // There is one read per ready side per turn, and 0 or less means that peer closed
                // or failed.
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                // A late connection forwards nothing, and its traffic only settles the outcome.
                if (!c.late.isEmpty()) {
                    noteLateConnectionHeard(index, got <= 0, ended);
                    continue;
                }
                if (got <= 0) {
                    ended.push_back(index);
                    continue;
                }
                if (from == c.program &&
                    !noteAwaitedStatement(c, QByteArray(buffer, static_cast<int>(got))))
                    continue;
                // With endOnAnswer, the first answer bytes end the connection, so the program sees
                // it lost. Otherwise every later answer on that connection is dropped too.
                if (from == c.server && c.muted) {
                    if (c.endOnAnswer)
                        ended.push_back(index);
                    continue;
                }
                if (!writeAll(to, buffer, got))
                    ended.push_back(index);
            }
            removeEnded(ended);
        }
        closeAll();
    }

    // Sorting, dropping duplicates and erasing from the back keeps each index valid, and closes a
    // connection once even when both of its sides ended in one turn.
    void removeEnded(std::vector<size_t>& ended) {
        std::sort(ended.begin(), ended.end());
        ended.erase(std::unique(ended.begin(), ended.end()), ended.end());
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            closeSide(connections[*it].program);
            closeSide(connections[*it].server);
            connections.erase(connections.begin() + static_cast<ptrdiff_t>(*it));
        }
        ended.clear();
    }
};

LoopbackRelay::LoopbackRelay(const QString& serverHost, int serverPort)
    : impl_(std::make_unique<Impl>()) {
    impl_->serverHost = serverHost;
    impl_->serverPort = serverPort;
    impl_->listener = listenOnLoopback(impl_->port);
    if (::pipe2(impl_->wake, O_CLOEXEC) != 0)
        throw std::runtime_error("the relay cannot make its wake-up pipe");
    impl_->thread = std::thread([this] { impl_->loop(); });
}

LoopbackRelay::~LoopbackRelay() {
    impl_->tell([this] {
        impl_->held = false;
        impl_->stopping = true;
    });
    impl_->thread.join();
    ::close(impl_->listener);
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
}

QString LoopbackRelay::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(impl_->port);
}

// The hold lifts by itself after limitMs, or earlier through letGo.
void LoopbackRelay::hold(int limitMs) {
    impl_->tell([this, limitMs] {
        impl_->held = true;
        impl_->heldUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    });
}

void LoopbackRelay::letGo() {
    impl_->tell([this] { impl_->held = false; });
}

// The listener stays open, so the program can connect again afterwards.
void LoopbackRelay::dropConnections() {
    impl_->tell([this] { impl_->dropRequested = true; });
}

// The request applies to the next matching statement on any connection. answerDropped turns true
// once that statement has gone to the server.
void LoopbackRelay::dropAnswerTo(const QByteArray& statement, AnswerLost how) {
    impl_->tell([this, &statement, how] {
        impl_->awaitedPacket = queryPacket(statement);
        impl_->endAwaitedOnAnswer = how == AnswerLost::WithTheConnection;
        impl_->answerDropped = false;
    });
}

const char* answerLostName(LoopbackRelay::AnswerLost how) {
    return how == LoopbackRelay::AnswerLost::Withheld ? "Withheld" : "DroppedWithTheConnection";
}

// The next connection that sends this statement is cut off from the program, and the statement
// reaches the server delayMs later. awaitLateStatement reports what followed.
void LoopbackRelay::deliverLate(const QByteArray& statement, int delayMs) {
    impl_->tell([this, &statement, delayMs] {
        impl_->latePacket = queryPacket(statement);
        impl_->lateDelayMs = delayMs;
        impl_->lateState = LateStatement::Pending;
    });
}

// Returns Pending when nothing settles within limitMs.
LoopbackRelay::LateStatement LoopbackRelay::awaitLateStatement(int limitMs) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->lateSettled.wait_for(lock, std::chrono::milliseconds(limitMs),
                                [this] { return impl_->lateState != LateStatement::Pending; });
    return impl_->lateState;
}

bool LoopbackRelay::answerDropped() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->answerDropped;
}

} // namespace pavilo::test
