#pragma once

#include "jobpage/PageModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the page's block models share: the page they belong to, followed
// as it changes.
class PageBoundModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(PageModel* page READ page WRITE setPage NOTIFY changed)

public:
    using QObject::QObject;

    PageModel* page() const { return m_page; }
    void setPage(PageModel* page);

Q_SIGNALS:
    void changed();

private:
    QPointer<PageModel> m_page;
};

} // namespace vimsel
