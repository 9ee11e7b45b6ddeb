#pragma once

#include <QByteArray>
#include <QSet>
#include <QStringList>

namespace vimsel::platform {

// What tells the network path monitor to read its sources again: the
// kernel's messages about links, addresses and routes (rtnetlink), and
// changes of the source files (inotify on their folders, following a
// link to its target's folder; files under /proc change without telling
// inotify). Waiting costs nothing: no timer runs.
class NetworkChangeWatch {
public:
    // Watches from here on: a change made after the constructor returns is
    // never missed.
    explicit NetworkChangeWatch(QStringList files);
    ~NetworkChangeWatch();
    NetworkChangeWatch(const NetworkChangeWatch&) = delete;
    NetworkChangeWatch& operator=(const NetworkChangeWatch&) = delete;

    // Blocks until something changed (true) or wake() was called (false;
    // every later wait returns false at once).
    bool wait();
    // Any thread.
    void wake();

private:
    void watchFiles();
    bool drainNetlink();
    bool drainInotify();

    const QStringList m_files;
    int m_netlink = -1;
    int m_inotify = -1;
    int m_wake = -1;
    // The file names in the watched folders that count.
    QSet<QByteArray> m_names;
};

} // namespace vimsel::platform
