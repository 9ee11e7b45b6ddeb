#pragma once

#include <QList>
#include <QObject>
#include <QTest>

#include <algorithm>

namespace vimsel::test {

// Follows the microphone levels a take publishes (levels() and
// levelsChanged() of a dictation or Talk controller), so that a test
// plays into the take once it hears and ends it once all it played has
// arrived, whatever the machine's load.
template <typename Take>
class TakeLevels {
public:
    explicit TakeLevels(Take& take) : m_take(take)
    {
        m_watch = QObject::connect(&take, &Take::levelsChanged, [this] {
            ++m_published;
            const QList<float> levels = m_take.levels();
            m_heardSound = m_heardSound || (!levels.isEmpty() && levels.constLast() > 0);
        });
    }
    ~TakeLevels() { QObject::disconnect(m_watch); }
    TakeLevels(const TakeLevels&) = delete;
    TakeLevels& operator=(const TakeLevels&) = delete;

    // Sound reaches the take: levels came after the one the take starts with.
    bool hearing(int timeoutMs = 60'000) const
    {
        return QTest::qWaitFor([this] { return m_published >= 2; }, timeoutMs);
    }

    // The take heard sound and then, over its whole window of levels, the
    // silence behind it: what was played before has all arrived.
    bool heardToTheEnd(int timeoutMs = 60'000) const
    {
        return QTest::qWaitFor([this] {
            const QList<float> levels = m_take.levels();
            return m_heardSound && !levels.isEmpty()
                && std::all_of(levels.cbegin(), levels.cend(), [](float level) { return level == 0; });
        }, timeoutMs);
    }

private:
    Take& m_take;
    QMetaObject::Connection m_watch;
    int m_published = 0;
    bool m_heardSound = false;
};

} // namespace vimsel::test
