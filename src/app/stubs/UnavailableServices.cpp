#include "app/stubs/UnavailableServices.h"

namespace vimsel::unavailable {

QCoro::Task<> Director::stopVideo()
{
    co_return;
}

} // namespace vimsel::unavailable
