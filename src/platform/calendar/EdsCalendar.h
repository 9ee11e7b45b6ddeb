#pragma once

#include "platform/Calendar.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vimsel::platform {

// The desktop's calendars through Evolution Data Server. Every enabled
// calendar is connected once, on a worker thread from the first read, and
// kept; a read asks each
// one and leaves out one that does not answer within half a second, which
// `log` hears of once. Events are added to the registry's default calendar
// on a worker thread.
class EdsCalendar final : public Calendar {
public:
    struct Source;
    struct Sources;

    explicit EdsCalendar(std::function<void(QString)> log = {});
    ~EdsCalendar() override;

    void addToDefault(NewEvent event, std::function<void(Result)> done) override;
    bool canRead() override;
    QList<Event> events(const QDateTime& from, const QDateTime& to) override;

    // The titles of the default calendar's events that start between `from`
    // and `to`; blocks.
    static QStringList titlesBetween(const QDateTime& from, const QDateTime& to);

private:
    static void connectEnabled(const std::shared_ptr<Sources>& sources);
    void connectLater();
    std::vector<std::shared_ptr<Source>> connected();

    std::shared_ptr<Sources> m_sources;
    std::function<void(QString)> m_log;
};

} // namespace vimsel::platform
