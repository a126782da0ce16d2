#pragma once

// A relay of the test's own on 127.0.0.1 between the program and a server: what it passes
// the program sees as the server. The test can make it stop passing bytes (the server looks
// hung: connections stay open and nothing comes back), let it go on, drop every connection
// it carries (the server looks restarted), pass one statement on and keep its answer from
// the program, or cut the program off as it sends one statement and hand that statement to
// the server later. It lets everything go on before it ends, so the server behind it is never
// held.

#include <QByteArray>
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

    // What becomes of the answer to the statement that dropAnswerTo waits for.
    enum class AnswerLost {
        Withheld,          // never passed: the program waits as for a server that hangs
        WithTheConnection, // read from the server, then its connection ends at once
    };
    // The next time the program sends the MariaDB statement `statement` (a query packet of
    // its own, as the client library sends "COMMIT"), the relay passes it to the server and
    // keeps the server's answer from the program as `how` says; the server has done the
    // statement all the same.
    void dropAnswerTo(const QByteArray& statement, AnswerLost how);
    // Whether the statement has come by since dropAnswerTo.
    bool answerDropped() const;

    // The next time the program sends the MariaDB statement `statement`, the relay cuts the
    // program's side of that connection at once (the program sees it lost as the statement
    // goes) and hands the statement to the server `delayMs` later, as a network that delivers
    // late; what the server answers goes nowhere.
    void deliverLate(const QByteArray& statement, int delayMs);
    // What became of the late statement: not handed over yet, answered by the server (it ran
    // it), or its session ended on the server before it came (it can never run).
    enum class LateStatement { Pending, Answered, SessionEnded };
    // Waits at most `limitMs` until the late statement is answered or its session ended.
    LateStatement awaitLateStatement(int limitMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "Withheld" or "DroppedWithTheConnection": usable in parameterised test names.
const char* answerLostName(LoopbackRelay::AnswerLost how);

} // namespace pavilo::test
