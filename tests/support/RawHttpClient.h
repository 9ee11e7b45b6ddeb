#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace vimsel::test {

// One answer as a client on a raw socket saw it.
struct Answer {
    // Bytes came before the server closed.
    bool answered = false;
    bool closed = false;
    int status = 0;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    QByteArray raw;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

inline Answer readAnswer(const QByteArray& raw, bool closed)
{
    Answer answer;
    answer.raw = raw;
    answer.closed = closed;
    answer.answered = !raw.isEmpty();
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    answer.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        answer.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    answer.body = raw.mid(end + 4);
    return answer;
}

// A client on a raw socket: writes the pieces apart, then reads until the
// server closes (or the wait ends).
class RawClient {
public:
    explicit RawClient(quint16 port, const QHostAddress& address = QHostAddress::LocalHost)
    {
        m_socket.connectToHost(address, port);
        connectedOK = m_socket.state() == QAbstractSocket::ConnectedState
            || QSignalSpy(&m_socket, &QTcpSocket::connected).wait(5000);
    }

    void write(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
        // Let the piece leave on its own before the next one.
        QTest::qWait(30);
    }

    Answer finish(int waitMs = 20000)
    {
        QSignalSpy closed(&m_socket, &QTcpSocket::disconnected);
        QByteArray raw;
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < waitMs) {
            QTest::qWait(10);
            raw += m_socket.readAll();
        }
        raw += m_socket.readAll();
        return readAnswer(raw, m_socket.state() != QAbstractSocket::ConnectedState);
    }

    void close() { m_socket.abort(); }
    QTcpSocket& socket() { return m_socket; }

    bool connectedOK = false;

private:
    QTcpSocket m_socket;
};

// A request's bytes, with the Host of the server's own name.
inline QByteArray request(const QByteArray& method, const QByteArray& target, quint16 port,
                          const QList<QByteArray>& headers = {}, const QByteArray& body = {})
{
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    for (const QByteArray& header : headers)
        bytes += header + "\r\n";
    if (!body.isEmpty() || method != "GET")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return bytes + "\r\n" + body;
}

inline Answer send(quint16 port, const QByteArray& bytes, int waitMs = 20000)
{
    RawClient client(port);
    client.write(bytes);
    return client.finish(waitMs);
}

} // namespace vimsel::test
