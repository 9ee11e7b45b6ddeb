#include "HttpsPeer.h"

#include "TestPaths.h"


#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>

#include <stdexcept>

namespace vimsel::test {

namespace {

QByteArray readTestFile(const char* name)
{
    QFile file(builtFile("VIMSEL_TEST_TLS_DIR") + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing test TLS file");
    return file.readAll();
}

QSslServer* makeServer()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(readTestFile("server.pem")));
    config.setPrivateKey(QSslKey(readTestFile("server.key"), QSsl::Rsa));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* server = new QSslServer;
    server->setSslConfiguration(config);
    return server;
}

} // namespace

HttpsPeer::HttpsPeer(QObject* parent)
    : AccountPeer(makeServer(), QStringLiteral("https"), parent)
{
}

QSslConfiguration HttpsPeer::clientConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates({QSslCertificate(readTestFile("ca.pem"))});
    return config;
}

QString HttpsPeer::tlsFolder()
{
    return builtFile("VIMSEL_TEST_TLS_DIR");
}

} // namespace vimsel::test
