#pragma once

#include "AccountPeer.h"

#include <QSslConfiguration>

namespace vimsel::test {

// The scripted peer behind TLS, on 127.0.0.1 with a certificate signed by a
// test CA made at build time. Clients trust it only through
// `clientConfiguration()`; the system's roots are left out.
class HttpsPeer : public AccountPeer {
    Q_OBJECT
public:
    explicit HttpsPeer(QObject* parent = nullptr);

    // A client configuration whose only root is the test CA.
    static QSslConfiguration clientConfiguration();
    // The folder of ca.pem, server.pem and server.key, for peers of other
    // programs behind the same CA.
    static QString tlsFolder();
};

} // namespace vimsel::test
