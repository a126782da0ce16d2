/*
 * Serves prepared HTTP answers on loopback for the update tests. Each accepted socket is made a
 * child of the server and handled on every readyRead: the bytes gather in a property of the socket
 * until the blank line that ends the request head arrives. Then the path from the request line
 * picks its response, or a 404 page if none was given. Every path served is kept in requested_,
 * and sockets of stalled answers go to held_, which openConnections counts.
 */
#include "UpdateTestServer.h"

namespace pavilo::test {

UpdateTestServer::UpdateTestServer() {
    // Port 0 lets the system choose a free port; baseAddress reads it back with serverPort.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // With the server as parent, each socket lives no longer than the server object.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

UpdateTestServer::~UpdateTestServer() = default;

QString UpdateTestServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1/_products/").arg(server_.serverPort());
}

int UpdateTestServer::openConnections() const {
    int open = 0;
    // A QPointer turns null once its socket is deleted, so deleted and disconnected sockets both
    // count zero.
    for (const QPointer<QTcpSocket>& socket : held_)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void UpdateTestServer::serve(QTcpSocket* socket) {
    // A request can come in several reads, so the text so far is kept on the socket between calls.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // Until the head is complete nothing is answered; a request body is never read.
    if (!request.contains("\r\n\r\n"))
        return;
    // From "GET /_products/PVCheckVersion.txt HTTP/1.1" the second word is the path; a line with
    // no blank gives an empty path, which falls to the 404 page.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
    // Recorded before the lookup, so paths answered with 404 are listed too.
    requested_ << path;
    const Response response = routes_.value(
        path, Response{404, QByteArrayLiteral("<html><body>Not Found</body></html>")});
    const QByteArray reason = response.status == 200 ? "OK" : "Not Found";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    // Without Content-Length the client can tell the end of the body only from the closed
    // connection.
    if (response.delivery != Delivery::WithoutLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "\r\n";
    switch (response.delivery) {
    case Delivery::Whole:
    case Delivery::WithoutLength:
        socket->write(head + response.body);
        socket->disconnectFromHost();
        break;
    case Delivery::Truncated:
        // The full length is announced but half is sent before closing: a body of 4014 bytes
        // announces 4014 and sends 2007.
        socket->write(head + response.body.left(response.body.size() / 2));
        socket->disconnectFromHost();
        break;
    case Delivery::Stalled:
        // Half the body, then nothing more while the connection stays open.
        socket->write(head + response.body.left(response.body.size() / 2));
        // No disconnect: the socket stays open with the rest never sent, and held_ keeps it for
        // openConnections.
        held_ << socket;
        break;
    }
}

} // namespace pavilo::test
