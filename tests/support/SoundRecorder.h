#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace vimsel::test {

// Records what a sink of the private sound server plays (its monitor) as
// 16-bit mono at `rate`, with parec.
class SoundRecorder {
public:
    SoundRecorder(const QString& sink, int rate)
        : m_rate(rate)
    {
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("take.raw")));
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
        m_started = m_process.waitForStarted(10'000) && streamUp(sink + QStringLiteral(".monitor"));
    }
    ~SoundRecorder() { stop(); }

    // The server records the monitor for us: what plays from now on is in the take.
    bool started() const { return m_started; }

    std::vector<std::int16_t> stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5'000);
        }
        return take();
    }

    // The take so far.
    std::vector<std::int16_t> take() const
    {
        QFile file(m_dir.filePath(QStringLiteral("take.raw")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<std::int16_t> out(size_t(bytes.size() / 2));
        std::memcpy(out.data(), bytes.constData(), out.size() * 2);
        return out;
    }

    // Waits until the take holds a sample louder than `level`.
    bool hears(int level, int timeoutMs = 30'000) const
    {
        return QTest::qWaitFor([&] {
            const std::vector<std::int16_t> samples = take();
            return std::any_of(samples.cbegin(), samples.cend(), [level](std::int16_t s) { return std::abs(int(s)) > level; });
        }, timeoutMs);
    }

    // Power of `frequency` in samples [from, from + count), by Goertzel,
    // relative to full scale (a full-scale sine gives about 0.25).
    static double power(const std::vector<std::int16_t>& s, size_t from, size_t count, double frequency, int rate)
    {
        const double w = 2 * std::numbers::pi * frequency / rate;
        const double c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = from; i < from + count && i < s.size(); ++i) {
            const double s0 = s[i] / 32768.0 + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double p = s1 * s1 + s2 * s2 - c * s1 * s2;
        return p / (double(count) * count);
    }

private:
    static QString pactl(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("pactl"), arguments);
        return tool.waitForFinished(10'000) ? QString::fromUtf8(tool.readAllStandardOutput()) : QString();
    }

    // Waits until the server lists a recording stream on the source.
    static bool streamUp(const QString& source)
    {
        return QTest::qWaitFor([&] {
            QString index;
            for (const QString& line : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                                           .split(u'\n'))
                if (line.section(u'\t', 1, 1) == source)
                    index = line.section(u'\t', 0, 0);
            if (index.isEmpty())
                return false;
            for (const QString& line :
                 pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}).split(u'\n'))
                if (line.section(u'\t', 1, 1) == index)
                    return true;
            return false;
        }, 30'000);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_rate;
    bool m_started = false;
};

} // namespace vimsel::test
