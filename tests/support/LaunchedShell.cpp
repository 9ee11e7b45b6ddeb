#include "LaunchedShell.h"

#include "platform/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace vimsel::test {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<quint32> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr),
        &std::free);
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values << data[i];
    }
    return values;
}

// A connection of the caller's own, closed with it.
struct Connection {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~Connection() { xcb_disconnect(connection); }
    bool ok() const { return !xcb_connection_has_error(connection); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }
};

} // namespace

LaunchedShell::LaunchedShell(QString program)
    : m_program(std::move(program))
{
}

LaunchedShell::~LaunchedShell()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(20000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void LaunchedShell::setVariable(const QString& name, const std::optional<QString>& value)
{
    m_variables.insert(name, value);
}

bool LaunchedShell::start()
{
    const auto path = [this](const char* name) { return m_root.filePath(QString::fromLatin1(name)); };
    for (const char* name : {"data", "config", "run", "share"})
        QDir().mkpath(path(name));
    QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Everything a new user has, but the morning brief: it opens the home
    // panel once a day from 5 am on, so a run would depend on the hour.
    QFile settings(path("data/settings.json"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(R"({"morningBrief": false})") < 0) {
        m_error = QStringLiteral("the settings could not be written: ") + settings.errorString();
        return false;
    }
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_root.path());
    env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path("data"));
    // Beside other runs of the program: a free port.
    env.insert(QStringLiteral("VIMSEL_LIBRARY_PORT"), QStringLiteral("0"));
    env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path("config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path("share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
    // Headless test runs name another platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if (it.value())
            env.insert(it.key(), *it.value());
        else
            env.remove(it.key());
    }
    // Services the session bus starts for it (the calendar among them) see
    // the same new home, not the caller's.
    if (env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))) {
        QStringList assignments;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            assignments << QString::fromLatin1(name) + u'=' + env.value(QString::fromLatin1(name));
        QProcess update;
        update.start(QStringLiteral("dbus-update-activation-environment"), assignments);
        if (!update.waitForFinished(20000) || update.exitStatus() != QProcess::NormalExit || update.exitCode() != 0) {
            m_error = QStringLiteral("the session bus did not take the new home: ") + update.errorString() +
                      QString::fromLocal8Bit(update.readAllStandardError());
            return false;
        }
    }
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(m_errorFile.isEmpty() ? QProcess::ForwardedErrorChannel
                                                          : QProcess::SeparateChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    if (!m_errorFile.isEmpty())
        m_process.setStandardErrorFile(m_errorFile);
    m_startedAt = std::chrono::steady_clock::now();
    m_process.setProgram(m_program);
    platform::ChildProcess::prepare(m_process);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = m_program + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

bool LaunchedShell::launchAgain(const QStringList& arguments)
{
    QProcess again;
    again.setProcessEnvironment(m_process.processEnvironment());
    again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    again.setStandardOutputFile(QProcess::nullDevice());
    again.start(m_program, arguments);
    if (!again.waitForFinished(30000) || again.exitStatus() != QProcess::NormalExit || again.exitCode() != 0) {
        m_error = QStringLiteral("the second launch did not hand over: ") + again.errorString();
        return false;
    }
    return true;
}

QList<LaunchedShell::Window> LaunchedShell::windows() const
{
    QList<Window> out;
    Connection x;
    if (!x.ok())
        return out;
    const xcb_atom_t pidAtom = atom(x.connection, "_NET_WM_PID");
    const QList<quint32> self{quint32(pid())};
    const QList<quint32> clients =
        cardinals(x.connection, x.root(), atom(x.connection, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.connection, xcb_query_tree(x.connection, x.root()), nullptr),
                                       &std::free);
    QList<quint32> candidates;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        candidates = QList<quint32>(children, children + xcb_query_tree_children_length(tree.get()));
    }
    for (quint32 client : clients) {
        if (!candidates.contains(client))
            candidates << client;
    }
    for (quint32 window : std::as_const(candidates)) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x.connection, xcb_get_window_attributes(x.connection, window), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || cardinals(x.connection, window, pidAtom, XCB_ATOM_CARDINAL) != self)
            continue;
        const bool overlay = attributes->override_redirect;
        // Managed windows count as the window manager lists them.
        if (!overlay && !clients.contains(window))
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x.connection, xcb_get_geometry(x.connection, window), nullptr), &std::free);
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(x.connection, xcb_translate_coordinates(x.connection, window, x.root(), 0, 0),
                                            nullptr),
            &std::free);
        Window found;
        found.id = window;
        found.overlay = overlay;
        if (geometry && at)
            found.geometry = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        Reply<xcb_get_property_reply_t> name(
            xcb_get_property_reply(x.connection,
                                   xcb_get_property(x.connection, 0, window, atom(x.connection, "_NET_WM_NAME"),
                                                    atom(x.connection, "UTF8_STRING"), 0, 1024),
                                   nullptr),
            &std::free);
        if (name)
            found.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                            xcb_get_property_value_length(name.get()));
        out << found;
    }
    return out;
}

QList<LaunchedShell::Window> LaunchedShell::overlays() const
{
    QList<Window> out;
    for (const Window& window : windows()) {
        if (window.overlay)
            out << window;
    }
    return out;
}

QList<LaunchedShell::Window> LaunchedShell::managed() const
{
    QList<Window> out;
    for (const Window& window : windows()) {
        if (!window.overlay)
            out << window;
    }
    return out;
}

bool LaunchedShell::close(quint32 window) const
{
    Connection x;
    if (!x.ok())
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(x.connection, "_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // a pager or the user
    xcb_send_event(x.connection, 0, x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    Reply<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr), &std::free);
    return bool(synced);
}

bool LaunchedShell::closeFirstWindows(const QString& keep)
{
    if (!QTest::qWaitFor([this] { return managed().size() >= 2; }, 60000)) {
        m_error = QStringLiteral("%1 windows came, not the welcome and the home window").arg(managed().size());
        return false;
    }
    const auto others = [this, &keep] {
        QList<Window> out = managed();
        out.removeIf([&keep](const Window& window) { return !keep.isEmpty() && window.title == keep; });
        return out;
    };
    if (!keep.isEmpty() && others().size() == managed().size()) {
        m_error = QStringLiteral("no window titled ") + keep;
        return false;
    }
    for (const Window& window : others())
        close(window.id);
    if (!QTest::qWaitFor([&others] { return others().isEmpty(); }, 20000)) {
        m_error = QStringLiteral("the first windows did not close");
        return false;
    }
    return true;
}

double LaunchedShell::cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3,
    // user and system time fields 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace vimsel::test
