#pragma once

#include "platform/TextFields.h"
#include "platform/accessibility/AtspiBus.h"
#include "platform/worker/WorkerThread.h"

#include <QDeadlineTimer>

namespace vimsel::platform {

// The focused text field of other applications through AT-SPI2. The look
// for it runs on a thread of its own within the budget: the active windows
// of the registered applications, walked breadth first a level at a time
// for the focused element. A look that finds no focus at all is made once
// more, later in the budget, since an application that started before the
// accessibility bus joins it only once the bus is up. Without a session
// bus or accessibility bus there is no field. Password fields are handed
// out as secret ones and never read.
class AtspiTextFields final : public TextFields {
public:
    // How long one message may take.
    static constexpr int timeoutMs = 500;
    // How many elements of the active windows are looked at for the focus.
    static constexpr int searchLimit = 4000;
    // When the second look starts, after the first began.
    static constexpr std::chrono::milliseconds retryAt{250};

    explicit AtspiTextFields(AtspiBus& bus = AtspiBus::shared());
    // Another budget and second look (tests on a loaded machine).
    AtspiTextFields(AtspiBus& bus, std::chrono::milliseconds budget, std::chrono::milliseconds secondLookAt);

    QCoro::Task<std::shared_ptr<TextField>> focusedField() override;
    void warm() override;

private:
    struct Look;
    std::shared_ptr<TextField> lookUp();
    Look look(const QDeadlineTimer& deadline);

    AtspiBus& m_bus;
    std::chrono::milliseconds m_budget = budget;
    std::chrono::milliseconds m_secondLookAt = retryAt;
    WorkerThread m_worker{QStringLiteral("text fields")};
};

} // namespace vimsel::platform
