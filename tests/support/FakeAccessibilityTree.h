#pragma once

#include "platform/AccessibilityTree.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

namespace vimsel::test {

// Each process's focused window is a list of nodes the test writes, in
// walk order; `walkHook` runs before each walk (to block or count).
class FakeAccessibilityTree final : public platform::AccessibilityTree {
public:
    QHash<qint64, std::vector<Node>> windows;  // [0] is the window itself
    // Every window of each process, for walkWindow: each in walk order, [0]
    // the window itself.
    QHash<qint64, std::vector<std::vector<Node>>> allWindows;
    QHash<qint64, Node> focused;
    std::optional<Hit> hit;
    // What elementsAt finds in each process, deepest first, wherever the point.
    QHash<qint64, std::vector<Node>> under;
    QList<QPoint> pointsAsked;
    QHash<qint64, QString> documents;  // each process's "DocURL", and its page's address
    QList<int> pageLimits;             // the element limit of every page address asked
    QHash<qint64, std::vector<QStringList>> selections;  // each process's selected items' texts
    bool enabled = true;
    QList<qint64> walkedPids;
    std::function<void(qint64 pid, const WalkLimits&)> walkHook;
    // Runs before each focus read, hit test, press, page read and switch of
    // the bus (to block or count).
    std::function<void()> callHook;
    // Calls answered and not, once answerAfterMainThread is set.
    std::atomic<int> answered = 0;
    std::atomic<int> unanswered = 0;
    bool pressTakes = false;  // what pressAt answers when `accept` takes the hit

    // Each call answers only once the main thread has handled an event the
    // call posted: a call made on the main thread waits in vain, gives up
    // after three seconds and is counted as unanswered.
    void answerAfterMainThread()
    {
        callHook = [this] {
            const auto letGo = std::make_shared<QSemaphore>();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [letGo] { letGo->release(); }, Qt::QueuedConnection);
            ++(letGo->tryAcquire(1, 3000) ? answered : unanswered);
        };
    }

    bool isEnabled() override { return enabled; }
    bool setEnabled(bool on) override
    {
        called();
        enabled = on;
        return true;
    }
    std::optional<Node> focusedWindow(qint64 pid, double) override
    {
        called();
        const auto found = windows.constFind(pid);
        if (found == windows.constEnd() || found->empty())
            return std::nullopt;
        return found->front();
    }
    std::optional<Node> focusedElement(qint64 pid, double) override
    {
        called();
        const auto found = focused.constFind(pid);
        return found == focused.constEnd() ? std::nullopt : std::optional<Node>(*found);
    }
    Walk walkFocusedWindow(qint64 pid, const WalkLimits& limits) override
    {
        walkedPids.append(pid);
        if (walkHook)
            walkHook(pid, limits);
        Walk walk;
        const auto found = windows.constFind(pid);
        if (found == windows.constEnd())
            return walk;
        for (const Node& node : *found) {
            if (walk.visited >= limits.maxVisited || limits.deadline.hasExpired())
                return walk;
            ++walk.visited;
            walk.nodes.push_back(node);
        }
        walk.exhausted = true;
        return walk;
    }
    Walk walkWindow(qint64 pid, const std::function<bool(const Node&)>& pick,
                    const std::function<bool(const Node&)>& done, const WalkLimits& limits) override
    {
        walkedPids.append(pid);
        Walk walk;
        for (const std::vector<Node>& window : allWindows.value(pid)) {
            if (window.empty() || !pick(window.front()))
                continue;
            for (const Node& node : window) {
                if (walk.visited >= limits.maxVisited)
                    return walk;
                ++walk.visited;
                walk.nodes.push_back(node);
                if (done(node))
                    return walk;
            }
            walk.exhausted = true;
            return walk;
        }
        return walk;
    }
    std::vector<QStringList> selectedItems(qint64 pid, int maxItems, const WalkLimits&) override
    {
        std::vector<QStringList> items = selections.value(pid);
        if (int(items.size()) > maxItems)
            items.resize(size_t(maxItems));
        return items;
    }
    std::optional<Hit> elementAt(QPoint, double) override
    {
        called();
        return hit;
    }
    bool pressAt(QPoint, const std::function<bool(const Node&)>& accept, double) override
    {
        called();
        return pressTakes && hit && accept(hit->node);
    }
    std::vector<Node> elementsAt(qint64 pid, QPoint point, int limit, QDeadlineTimer) override
    {
        called();
        pointsAsked.append(point);
        std::vector<Node> out = under.value(pid);
        if (int(out.size()) > limit)
            out.resize(size_t(limit));
        return out;
    }
    std::optional<QString> documentURL(qint64 pid, double) override
    {
        const auto found = documents.constFind(pid);
        return found == documents.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    std::optional<QString> pageAddress(qint64 pid, double budget, int limit) override
    {
        called();
        pageLimits.append(limit);
        return documentURL(pid, budget);
    }

private:
    void called()
    {
        if (callHook)
            callHook();
    }
};

} // namespace vimsel::test
