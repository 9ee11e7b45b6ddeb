#include "settingsui/SettingsShellModel.h"

namespace vimsel {

SettingsShellModel::SettingsShellModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_sidebar(*m_in.navigation, m_in.cloud, m_in.access)
{
    connect(m_in.navigation, &SettingsNavigation::tabChanged, this, &SettingsShellModel::makePage);
    makePage();
}

SettingsShellModel::~SettingsShellModel() = default;

QUrl SettingsShellModel::pageView() const
{
    return m_page ? m_page->view : m_in.placeholder;
}

void SettingsShellModel::makePage()
{
    // The old view goes with the next turn of the event loop: its model too.
    if (m_model)
        m_model.release()->deleteLater();
    m_page = m_in.pages.find(m_in.navigation->tab());
    if (m_page && m_page->makeModel)
        m_model = m_page->makeModel();
    ++m_visit;
    Q_EMIT visited();
}

} // namespace vimsel
