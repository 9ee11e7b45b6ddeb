#pragma once

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vimsel {

// A network access manager made at its first use, on the thread that uses
// it: making one reads the metadata of Qt's network plugins, which nothing
// needs before the first request. `setUp` is applied to it once made.
class NetworkOnDemand final {
public:
    explicit NetworkOnDemand(std::function<void(QNetworkAccessManager&)> setUp = {});
    ~NetworkOnDemand();
    NetworkOnDemand(const NetworkOnDemand&) = delete;
    NetworkOnDemand& operator=(const NetworkOnDemand&) = delete;

    QNetworkAccessManager& get();

private:
    std::function<void(QNetworkAccessManager&)> m_setUp;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace vimsel
