#pragma once

// A relay of the test's own on 127.0.0.1 between the program and a server: what it passes
// the program sees as the server. The test can make it stop passing bytes (the server looks
// hung: connections stay open and nothing comes back), let it go on, or drop every connection
// it carries (the server looks restarted). It lets everything go on before it ends, so the
// server behind it is never held.

#include <QString>
#include <memory>

namespace pavilo::test {

class LoopbackRelay {
public:
    LoopbackRelay(const QString& serverHost, int serverPort);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    // Where the program connects instead of the server ("127.0.0.1:<port>").
    QString address() const;

    // Stops passing bytes either way (new connections are taken and left waiting), for at
    // most `limitMs` milliseconds, so that a program that never gives up cannot hold a test
    // for ever.
    void hold(int limitMs);
    // Passes bytes again, what was held first.
    void letGo();
    // Ends every connection it carries, as a server that restarts.
    void dropConnections();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pavilo::test
