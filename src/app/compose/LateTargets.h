#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace vimsel {

// The objects a composition makes after the hooks that reach them: an area
// built later, the delegate, or what the delegate makes at launch. A hook
// reaches one by name; while it is not made yet the hook gets none, and the
// first such call logs "compose: <name> was never made". Once it has been
// reached, its end (the composition taken down) is not a miss. The
// composition's tests ask which targets there are, which are made and which
// were asked for before they were.
class LateTargets {
public:
    struct Target {
        QString name;
        bool made = false;
        // Calls that found it not made yet, before it was ever reached.
        int misses = 0;
    };

    LateTargets();
    ~LateTargets();
    LateTargets(const LateTargets&) = delete;
    LateTargets& operator=(const LateTargets&) = delete;

    // The way to the object `find` answers once it is made. Hooks of one
    // name share the target; the first `find` given for a name is the one
    // `targets()` asks.
    template <typename T>
    std::function<T*()> reach(const QString& name, std::function<T*()> find)
    {
        const std::shared_ptr<Entry> entry = add(name, [find] { return find() != nullptr; });
        return [entry, find = std::move(find)]() -> T* {
            T* found = find();
            entry->note(found != nullptr);
            return found;
        };
    }

    // The same for what `holder` (a QPointer or a unique_ptr that outlives
    // the hooks) holds once it is made.
    template <typename Holder>
    auto reach(const QString& name, const Holder& holder)
    {
        using T = std::remove_pointer_t<decltype(holder.get())>;
        return reach<T>(name, [&holder] { return holder.get(); });
    }

    // Every target named so far, in the order they were first named.
    QList<Target> targets() const;

private:
    struct Entry {
        QString name;
        std::function<bool()> made;
        // Hooks may ask from any thread.
        std::atomic<bool> reached = false;
        std::atomic<int> misses = 0;
        void note(bool found);
    };

    std::shared_ptr<Entry> add(const QString& name, std::function<bool()> made);

    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace vimsel
