#include "store/NetworkOnDemand.h"

#include <QNetworkAccessManager>

namespace vimsel {

NetworkOnDemand::NetworkOnDemand(std::function<void(QNetworkAccessManager&)> setUp)
    : m_setUp(std::move(setUp))
{
}

NetworkOnDemand::~NetworkOnDemand() = default;

QNetworkAccessManager& NetworkOnDemand::get()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        if (m_setUp)
            m_setUp(*m_manager);
    }
    return *m_manager;
}

} // namespace vimsel
