#pragma once

#include <QDeadlineTimer>
#include <QFlags>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace vimsel::platform {

// Other applications' accessibility trees (AT-SPI on Linux). Every call is
// synchronous, bounded by its message time-out (and a walk by its
// deadline), and safe from any thread; callers keep every call off the main
// thread. A process that does not answer gives the neutral
// answer (none, an empty walk).
class AccessibilityTree {
public:
    enum class Field {
        role = 0x1,
        names = 0x2,        // title and description
        placeholder = 0x4,
        value = 0x8,
        frame = 0x10,
        states = 0x20,
    };
    Q_DECLARE_FLAGS(Fields, Field)

    struct Node {
        // The role in the rules' words: "AXButton", "AXStaticText",
        // "AXTextField", "AXWindow", … ("AXUnknown" when nothing fits).
        QString role;
        QString title;
        QString description;
        QString placeholder;
        // A text element's text (QString, cut at the walk's text limit),
        // a toggle's 1 or 0, a range's number (double); invalid when none.
        QVariant value;
        std::optional<QRectF> frame;  // global pixels, top-left origin
        bool selected = false;
        bool focused = false;
        bool password = false;
        int depth = 0;                // 0 for the window the walk starts at
    };

    struct Walk {
        std::vector<Node> nodes;      // breadth first, the window first
        bool exhausted = false;       // every node was visited
        int visited = 0;              // nodes asked, the unreadable ones too
    };

    struct WalkLimits {
        QDeadlineTimer deadline;
        int maxVisited = 12000;
        int textLimit = 4000;         // characters of a node's text
        double messageTimeout = 0.2;  // seconds a node may take to answer
        Fields fields = Fields(0x3f);
    };

    struct Hit {
        qint64 pid = 0;
        Node node;
    };

    virtual ~AccessibilityTree() = default;

    // org.a11y.Status.IsEnabled: whether toolkits expose their trees (the
    // "enhanced interface"; Qt apps started before it was on need a restart).
    virtual bool isEnabled() = 0;
    virtual bool setEnabled(bool enabled) = 0;

    // The process's focused (active) window, as a node; none when it has
    // no window or does not answer within `messageTimeout` seconds.
    virtual std::optional<Node> focusedWindow(qint64 pid, double messageTimeout = 0.2) = 0;
    // The focused element inside that window.
    virtual std::optional<Node> focusedElement(qint64 pid, double messageTimeout = 0.2) = 0;
    // A breadth-first walk of the focused window. A node that cannot be
    // read is left out with its subtree; the deadline is checked between
    // nodes, so a walk overruns it by at most one message time-out.
    virtual Walk walkFocusedWindow(qint64 pid, const WalkLimits& limits) = 0;
    // The same walk of the first of the process's windows, shown or not,
    // that `pick` takes (given its role and frame); it ends after the first
    // node that `done` takes. Empty when no window is taken.
    virtual Walk walkWindow(qint64 pid, const std::function<bool(const Node& window)>& pick,
                            const std::function<bool(const Node&)>& done, const WalkLimits& limits)
    {
        (void)pid;
        (void)pick;
        (void)done;
        (void)limits;
        return {};
    }
    // The deepest element at a global point, in the topmost window there.
    virtual std::optional<Hit> elementAt(QPoint point, double messageTimeout = 0.05) = 0;
    // What the views of the process's focused window (icon, list and table
    // views: elements with a selection interface) have selected, in view
    // order: for each selected item the texts it shows, its own name and
    // text first, then its descendants', breadth first, a few levels down.
    // A view's items are not walked through. At most `maxItems` items; the
    // way down to the views keeps to `limits`.
    virtual std::vector<QStringList> selectedItems(qint64 pid, int maxItems, const WalkLimits& limits)
    {
        (void)pid;
        (void)maxItems;
        (void)limits;
        return {};
    }
    // The element at a global point in the windows of process `pid`, then
    // its ancestors, deepest first: at most `limit` elements, with their
    // role, names, value, placeholder and frame. Every message waits for
    // the time left before `deadline`, at least 1 ms; a process that does
    // not answer ends the walk.
    virtual std::vector<Node> elementsAt(qint64 pid, QPoint point, int limit, QDeadlineTimer deadline)
    {
        (void)pid;
        (void)point;
        (void)limit;
        (void)deadline;
        return {};
    }
    // The "DocURL" of the first document in the process's focused window;
    // none when there is none or the process did not answer within `budget`
    // seconds.
    virtual std::optional<QString> documentURL(qint64 pid, double budget) = 0;
    // The address of the web page in the process's focused window: breadth
    // first over at most `limit` elements that are showing, the first
    // document whose address (Firefox's "DocURL", Chromium's "URI") is an
    // http or https address with a host; a document without one (a blank
    // page) does not end the walk, its children are walked too. Without
    // such a document, the address bar's text as an address. None when
    // there is neither or the process did not answer within `budget`
    // seconds.
    virtual std::optional<QString> pageAddress(qint64 pid, double budget, int limit) = 0;
    // Performs the "click", "press" or "activate" action of the element at
    // the point when `accept` takes it; true when the action reported
    // success.
    virtual bool pressAt(QPoint point, const std::function<bool(const Node&)>& accept, double messageTimeout = 0.05)
    {
        (void)point;
        (void)accept;
        (void)messageTimeout;
        return false;
    }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AccessibilityTree::Fields)

} // namespace vimsel::platform
