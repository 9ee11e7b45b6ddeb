#include "jobpage/PageBoundModel.h"

namespace vimsel {

void PageBoundModel::setPage(PageModel* page)
{
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (m_page)
        connect(m_page, &PageModel::changed, this, &PageBoundModel::changed);
    Q_EMIT changed();
}

} // namespace vimsel
