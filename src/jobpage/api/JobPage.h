#pragma once

#include <QUuid>

namespace vimsel {

// The one job page of the process: a panel that shows one job's page.md
// under its header, re-read every 1.5 s while the job works. Main thread.
class JobPage {
public:
    virtual ~JobPage() = default;

    // Shows that job's page; the refresh (re)starts.
    virtual void open(const QUuid& job) = 0;
    // Reads the shown job and its page again.
    virtual void load() = 0;
    // (Re)starts the 1.5 s refresh.
    virtual void startRefresh() = 0;
    // Stops the refresh and hides the panel.
    virtual void close() = 0;
};

} // namespace vimsel
