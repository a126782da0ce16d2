#pragma once

// A web server of the update tests on loopback (a free port chosen by the system): each path
// answers with a prepared response, whole, cut short, or stalled half way.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace pavilo::test {

class UpdateTestServer : public QObject {
    Q_OBJECT
public:
    enum class Delivery { Whole, Truncated, Stalled, WithoutLength };
    struct Response {
        int status = 200;
        QByteArray body;
        Delivery delivery = Delivery::Whole;
    };

    UpdateTestServer();
    ~UpdateTestServer() override;

    // "http://127.0.0.1:port/_products/"
    QString baseAddress() const;
    void answer(const QString& path, const Response& response) { routes_.insert(path, response); }
    const QStringList& requested() const { return requested_; }
    // Stalled connections still open.
    int openConnections() const;

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Response> routes_;
    QStringList requested_;
    QList<QPointer<QTcpSocket>> held_;
};

} // namespace pavilo::test
