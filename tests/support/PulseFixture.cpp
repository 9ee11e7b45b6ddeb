#include "PulseFixture.h"

#include "platform/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <chrono>

namespace vimsel::test {

namespace {

QProcessEnvironment clientEnvironment(const QString& address)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address);
    return env;
}

} // namespace

PulseFixture::PulseFixture()
    : PulseFixture(Options{})
{
}

PulseFixture::PulseFixture(Options options)
{
    m_hadPreviousServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_previousServer = qgetenv("PULSE_SERVER");
    m_running = start(options);
    if (m_running)
        qputenv("PULSE_SERVER", serverAddress().toUtf8());
}

PulseFixture::~PulseFixture()
{
    for (auto* client : {m_player.get(), m_silence.get()}) {
        if (client) {
            client->kill();
            client->waitForFinished(5000);
        }
    }
    if (m_daemon) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(5000)) {
            m_daemon->kill();
            m_daemon->waitForFinished(5000);
        }
    }
    if (m_hadPreviousServer)
        qputenv("PULSE_SERVER", m_previousServer);
    else
        qunsetenv("PULSE_SERVER");
}

QString PulseFixture::serverAddress() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("run/native"));
}

bool PulseFixture::start(const Options& options)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio or pactl is not installed");
        return false;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QStringList script;
    script << QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1")
                  .arg(m_dir.filePath(QStringLiteral("run/native")));
    // No rewinds: the server's echo canceller on a rewinding null sink can
    // abort the whole server under load.
    script << QStringLiteral("load-module module-null-sink sink_name=%1 rate=48000 channels=2 norewinds=1 "
                             "sink_properties=\"device.description='Test Speaker'\"")
                  .arg(QLatin1String(speakerName));
    script << QStringLiteral("set-default-sink %1").arg(QLatin1String(speakerName));
    if (options.withMicrophone) {
        script << QStringLiteral("load-module module-null-sink sink_name=%1 rate=%2 channels=%3 norewinds=1 "
                                 "sink_properties=\"device.description='Test Feed'\"")
                      .arg(QLatin1String(feedSinkName))
                      .arg(options.microphoneRate)
                      .arg(options.microphoneChannels);
        script << QStringLiteral("load-module module-remap-source source_name=%1 master=%2.monitor "
                                 "source_properties=\"device.description='Test Microphone'\"")
                      .arg(QLatin1String(microphoneName), QLatin1String(feedSinkName));
        script << QStringLiteral("set-default-source %1").arg(QLatin1String(microphoneName));
    }
    QFile file(m_dir.filePath(QStringLiteral("server.pa")));
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the server script");
        return false;
    }
    file.write(script.join(QLatin1Char('\n')).toUtf8() + '\n');
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessEnvironment(env);
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    m_daemon->setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    // -n: only our script; as root the daemon warns but runs per user.
    platform::ChildProcess::prepare(*m_daemon);
    m_daemon->start(daemon, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                             QStringLiteral("--log-target=stderr"), QStringLiteral("-F"), file.fileName()});
    if (!m_daemon->waitForStarted(10'000)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_daemon->errorString();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (m_daemon->state() != QProcess::Running)
            break;
        // Up once the script has run: the last thing it sets is the default.
        QString info;
        const QString wanted = options.withMicrophone ? QStringLiteral("Default Source: ") + QLatin1String(microphoneName)
                                                      : QStringLiteral("Default Sink: ") + QLatin1String(speakerName);
        if (QFile::exists(m_dir.filePath(QStringLiteral("run/native"))) && pactl({QStringLiteral("info")}, &info)
            && info.contains(wanted))
            return !options.withMicrophone || startSilence(options);
        QThread::msleep(50);
    }
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("pulseaudio did not come up: ") + QString::fromUtf8(log.readAll().right(2000));
    return false;
}

bool PulseFixture::startSilence(const Options& options)
{
    // A sink's monitor only runs while something plays into the sink, so
    // digital silence keeps the microphone running like a real one.
    m_silence = std::make_unique<QProcess>();
    m_silence->setProcessEnvironment(clientEnvironment(serverAddress()));
    platform::ChildProcess::prepare(*m_silence);
    m_silence->start(QStringLiteral("pacat"),
                     {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=%1").arg(options.microphoneRate),
                      QStringLiteral("--channels=%1").arg(options.microphoneChannels),
                      QStringLiteral("--latency-msec=20"), QStringLiteral("--device=") + QLatin1String(feedSinkName),
                      QStringLiteral("/dev/zero")});
    if (!m_silence->waitForStarted(10'000)) {
        m_error = QStringLiteral("pacat did not start");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QString inputs;
    while (std::chrono::steady_clock::now() < deadline) {
        if (pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &inputs)
            && !inputs.trimmed().isEmpty()) {
            QThread::msleep(500); // past the stream's first fill
            return true;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("the silence stream did not start");
    return false;
}

bool PulseFixture::microphoneOpen() const
{
    QString sources;
    QString outputs;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}, &sources)
        || !pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}, &outputs))
        return false;
    QString microphone;
    for (const QString& line : sources.split(u'\n')) {
        const QStringList columns = line.split(u'\t');
        if (columns.size() > 1 && columns[1] == QLatin1String(microphoneName))
            microphone = columns[0];
    }
    for (const QString& line : outputs.split(u'\n')) {
        const QStringList columns = line.split(u'\t');
        if (columns.size() > 1 && columns[1] == microphone)
            return true;
    }
    return false;
}

bool PulseFixture::pactl(const QStringList& arguments, QString* output) const
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment(serverAddress()));
    platform::ChildProcess::prepare(process);
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int PulseFixture::loadModule(const QString& name, const QString& arguments) const
{
    QString output;
    QStringList args{QStringLiteral("load-module"), name};
    args += arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!pactl(args, &output))
        return -1;
    bool ok = false;
    const int index = output.trimmed().toInt(&ok);
    return ok ? index : -1;
}

bool PulseFixture::unloadModule(int index) const
{
    return pactl({QStringLiteral("unload-module"), QString::number(index)});
}

QStringList PulseFixture::feedVolumes() const
{
    QString sinks;
    QString inputs;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &sinks)
        || !pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}, &inputs))
        return {};
    QString feed;
    for (const QString& line : sinks.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 1 && fields.at(1) == QLatin1String(feedSinkName))
            feed = fields.at(0);
    }
    static const QRegularExpression volume(QStringLiteral("\\n\\s*Volume: \\S+ +\\d+ / +(\\d+%)"));
    QStringList out;
    for (const QString& block : inputs.split(QStringLiteral("Sink Input #"))) {
        if (!feed.isEmpty() && block.contains(QStringLiteral("\n\tSink: ") + feed + QLatin1Char('\n')))
            out << volume.match(block).captured(1);
    }
    return out;
}

bool PulseFixture::play(const QString& path)
{
    if (m_player) {
        m_player->kill();
        m_player->waitForFinished();
    }
    m_player = std::make_unique<QProcess>();
    m_player->setProcessEnvironment(clientEnvironment(serverAddress()));
    // The whole clip goes into the server's buffer at once: a player that a
    // loaded machine starves leaves no gaps in what the sink plays. It ends
    // once the server has played it all.
    platform::ChildProcess::prepare(*m_player);
    m_player->start(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=2000"),
                                               QStringLiteral("--device=") + QLatin1String(feedSinkName), path});
    return m_player->waitForStarted(10'000);
}

bool PulseFixture::waitForPlayback(int timeoutMs)
{
    if (!m_player)
        return false;
    // Also when the event loop saw it end already.
    if (m_player->state() != QProcess::NotRunning && !m_player->waitForFinished(timeoutMs))
        return false;
    return m_player->exitStatus() == QProcess::NormalExit && m_player->exitCode() == 0;
}

QString PulseFixture::speech(const QString& text, const QString& fileName) const
{
    const QString path = m_dir.filePath(fileName);
    QProcess process;
    platform::ChildProcess::prepare(process);
    process.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), path, text});
    if (!process.waitForFinished(30'000) || process.exitCode() != 0 || !QFile::exists(path))
        return {};
    return path;
}

} // namespace vimsel::test
