// The skill guidance of a dictation take with Chromium in front: the front
// app, the site of its page over AT-SPI and the skills' text, beside a bare
// libatspi walk from the desktop to the same page's document and its
// address. Target: a ratio of at most 1.2. Runs its own X server, window
// manager and session bus.
//
//   build/bench/bench_skillguidance [runs]

#include "MedianTime.h"
#include "ResultLine.h"
#include "PrivateDesktop.h"

#include "connectors/SkillGuidance.h"
#include "platform/AppIds.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/frontapp/X11FrontApps.h"
#include "store/Settings.h"

#include <QCoreApplication>

#include <atspi/atspi.h>

#include <cstdio>
#include <deque>

using namespace vimsel;

namespace {

// The process's active window, then breadth first down to its first
// document, whose address is read. False when none is found.
bool bareWalk(qint64 pid)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* window = nullptr;
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (int a = 0; a < apps && !window; ++a) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, a, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid)) {
            const int windows = atspi_accessible_get_child_count(app, nullptr);
            for (int w = 0; w < windows && !window; ++w) {
                AtspiAccessible* each = atspi_accessible_get_child_at_index(app, w, nullptr);
                if (!each)
                    continue;
                AtspiStateSet* states = atspi_accessible_get_state_set(each);
                if (states && atspi_state_set_contains(states, ATSPI_STATE_ACTIVE))
                    window = each;
                else
                    g_object_unref(each);
                if (states)
                    g_object_unref(states);
            }
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    if (!window)
        return false;
    std::deque<AtspiAccessible*> queue{window};
    bool found = false;
    while (!queue.empty() && !found) {
        AtspiAccessible* node = queue.front();
        queue.pop_front();
        if (platform::AtspiAccessibilityTree::isDocument(atspi_accessible_get_role(node, nullptr))) {
            if (AtspiDocument* document = atspi_accessible_get_document_iface(node)) {
                gchar attribute[] = "DocURL";
                g_free(atspi_document_get_document_attribute_value(document, attribute, nullptr));
                g_object_unref(document);
            }
            found = true;
        } else {
            const int children = atspi_accessible_get_child_count(node, nullptr);
            for (int i = 0; i < children; ++i)
                if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr))
                    queue.push_back(child);
        }
        g_object_unref(node);
    }
    for (AtspiAccessible* left : queue)
        g_object_unref(left);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    bench::PrivateDesktop desktop;
    if (!desktop.start(true))
        return 1;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(40);

    platform::AtspiAccessibilityTree tree;
    tree.setEnabled(true);
    test::BrowserPage page("<html><head><title>Board</title></head><body><h1>Board</h1></body></html>");
    platform::X11FrontApps front;
    atspi_init();
    // With its page on the accessibility bus.
    if (!bench::browserInFront(page, front, [&](const platform::FrontApps::App& shown) {
            return platform::AppIds::isBrowser(shown.appID) && bareWalk(shown.pid);
        }))
        return 1;

    const SkillGuidance guidance(tree, front);
    const Settings settings;
    const double ours = bench::medianMs([&] {
        (void)QCoro::waitFor(guidance.guidance(Skill::Use::dictation, std::nullopt, settings));
    }, runs);
    const double bare = bench::medianMs([&] { (void)bareWalk(page.processId()); }, runs);
    std::printf("skill guidance %.2f ms, bare libatspi walk to the document %.2f ms, ratio %.2f (target <= 1.20)\n",
                ours, bare, ours / bare);
    bench::printResult("skill guidance with a browser in front", ours, bare, bench::Target::ratio(1.2));
    return 0;
}
