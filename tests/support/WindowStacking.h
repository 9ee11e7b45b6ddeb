#pragma once

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vimsel::test {

// Where windows stand on the application's X server, read on its own
// connection.
inline xcb_connection_t* appConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's top-level ancestor (its frame when managed).
inline xcb_window_t topLevel(xcb_window_t window)
{
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(appConnection(), xcb_query_tree(appConnection(), window), nullptr);
        if (!tree)
            return window;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_NONE)
            return window;
        window = parent;
    }
}

// Whether `above` is stacked over `below` among the root's children.
inline bool stackedAbove(xcb_window_t above, xcb_window_t below)
{
    xcb_connection_t* connection = appConnection();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        connection, xcb_query_tree(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root), nullptr);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree); // bottom to top
    int a = -1, b = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] == above)
            a = i;
        if (children[i] == below)
            b = i;
    }
    std::free(tree);
    return a > b && b >= 0;
}

} // namespace vimsel::test
