#include "app/api/AppNotifications.h"

namespace vimsel {

AppNotifications& AppNotifications::shared()
{
    static AppNotifications notifications;
    return notifications;
}

} // namespace vimsel
