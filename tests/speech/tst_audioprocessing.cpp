#include "speech/AudioBuffer.h"
#include "speech/AudioConverter.h"
#include "speech/AudioLevel.h"
#include "speech/PCMRecorder.h"
#include "speech/TakeTap.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace vimsel;

namespace {

using Type = AudioFormat::SampleType;

AudioBuffer floatBuffer(const std::vector<float>& samples, double rate = 48000, int channels = 1,
                        bool interleaved = true)
{
    AudioBuffer buffer({rate, channels, Type::Float32, interleaved}, qsizetype(samples.size()) / channels);
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        float* out = buffer.mutableSamples<float>(plane);
        const qsizetype count = interleaved ? qsizetype(samples.size()) : buffer.frameLength();
        for (qsizetype i = 0; i < count; ++i)
            out[i] = samples[size_t(interleaved ? i : i * channels + plane)];
    }
    return buffer;
}

std::vector<float> constant(float value, int count)
{
    return std::vector<float>(size_t(count), value);
}

std::vector<float> sine(double frequency, double rate, int count, double amplitude = 1.0)
{
    std::vector<float> samples(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i)
        samples[size_t(i)] = float(amplitude * std::sin(2 * M_PI * frequency * i / rate));
    return samples;
}

} // namespace

class TestAudioProcessing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void level_data();
    void level();
    void levelOfIntegerSamplesMatchesFloats();
    void levelIgnoresLayout();
    void gain_data();
    void gain();
    void capacity_data();
    void capacity();
    void converterResamplesAcrossBuffers();
    void converterRefusesImpossibleChannelMaps();
    void takeEndKeepsEveryFrame_data();
    void takeEndKeepsEveryFrame();
    void wavHeader_data();
    void wavHeader();
    void wavReadsBackWithPython();
    void recorderIgnoresOtherFormats();
};

void TestAudioProcessing::level_data()
{
    QTest::addColumn<std::vector<float>>("samples");
    QTest::addColumn<float>("expected");

    QTest::newRow("empty") << std::vector<float>{} << 0.0f;
    QTest::newRow("digital silence") << constant(0, 1024) << 0.0f;
    QTest::newRow("-20 dBFS") << constant(0.1f, 1024) << 35.0f / 45.0f;
    QTest::newRow("-40 dBFS") << constant(0.01f, 1024) << 15.0f / 45.0f;
    QTest::newRow("-60 dBFS reads 0") << constant(0.001f, 1024) << 0.0f;
    QTest::newRow("full-scale sine") << sine(1000, 48000, 4800) << 1.0f;
}

void TestAudioProcessing::level()
{
    QFETCH(std::vector<float>, samples);
    QFETCH(float, expected);
    QVERIFY(std::abs(audioLevel(floatBuffer(samples)) - expected) < 1e-4f);
}

void TestAudioProcessing::levelOfIntegerSamplesMatchesFloats()
{
    AudioBuffer ints({16000, 1, Type::Int16, true}, 512);
    for (int i = 0; i < 512; ++i)
        ints.mutableSamples<int16_t>(0)[i] = 16384;
    QCOMPARE(audioLevel(ints), audioLevel(floatBuffer(constant(0.5f, 512))));
    QCOMPARE(audioLevel(ints), 1.0f);

    AudioBuffer quiet({16000, 1, Type::Int32, true}, 512);
    for (int i = 0; i < 512; ++i)
        quiet.mutableSamples<int32_t>(0)[i] = int32_t(0.01 * 2147483648.0);
    QVERIFY(std::abs(audioLevel(quiet) - 15.0f / 45.0f) < 1e-4f);

    QCOMPARE(audioLevel(AudioBuffer({16000, 0, Type::Float32, true}, 10)), 0.0f);
}

void TestAudioProcessing::levelIgnoresLayout()
{
    std::vector<float> stereo;
    for (int i = 0; i < 1000; ++i) {
        stereo.push_back(0.2f);
        stereo.push_back(0.02f);
    }
    const float interleaved = audioLevel(floatBuffer(stereo, 48000, 2, true));
    const float planar = audioLevel(floatBuffer(stereo, 48000, 2, false));
    QVERIFY(interleaved > 0.5f);
    QCOMPARE(interleaved, planar);
}

void TestAudioProcessing::gain_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("gain");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");

    QTest::newRow("float clamps") << int(Type::Float32) << 4.0f << 0.3 << 1.0;
    QTest::newRow("float scales") << int(Type::Float32) << 4.0f << -0.1 << -0.4;
    QTest::newRow("int16 scales") << int(Type::Int16) << 4.0f << 1000.0 << 4000.0;
    QTest::newRow("int16 saturates") << int(Type::Int16) << 4.0f << -20000.0 << -32768.0;
    QTest::newRow("int32 saturates") << int(Type::Int32) << 4.0f << 1e9 << 2147483647.0;
    QTest::newRow("gain 1 untouched") << int(Type::Int16) << 1.0f << 1234.0 << 1234.0;
}

void TestAudioProcessing::gain()
{
    QFETCH(int, type);
    QFETCH(float, gain);
    QFETCH(double, input);
    QFETCH(double, expected);
    AudioBuffer buffer({16000, 1, Type(type), true}, 4);
    for (int i = 0; i < 4; ++i) {
        switch (Type(type)) {
        case Type::Float32:
            buffer.mutableSamples<float>(0)[i] = float(input);
            break;
        case Type::Int16:
            buffer.mutableSamples<int16_t>(0)[i] = int16_t(input);
            break;
        default:
            buffer.mutableSamples<int32_t>(0)[i] = int32_t(input);
            break;
        }
    }
    applyGain(buffer, gain);
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        switch (Type(type)) {
        case Type::Float32:
            value = buffer.samples<float>(0)[i];
            break;
        case Type::Int16:
            value = buffer.samples<int16_t>(0)[i];
            break;
        default:
            value = buffer.samples<int32_t>(0)[i];
            break;
        }
        QVERIFY2(std::abs(value - expected) < 1e-6 * std::max(1.0, std::abs(expected)),
                 qPrintable(QString::number(value)));
    }
}

void TestAudioProcessing::capacity_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<qsizetype>("frames");
    QTest::addColumn<qsizetype>("expected"); // -1: none

    QTest::newRow("48k to 16k") << 48000.0 << 16000.0 << qsizetype(4800) << qsizetype(1632);
    QTest::newRow("44.1k rounds up") << 44100.0 << 16000.0 << qsizetype(1024) << qsizetype(372 + 32);
    QTest::newRow("upsampling") << 8000.0 << 16000.0 << qsizetype(100) << qsizetype(232);
    QTest::newRow("too large") << 1.0 << 16000.0 << qsizetype(1) << qsizetype(16032);
    QTest::newRow("beyond 32 bits") << 1.0 << 4e9 << qsizetype(2) << qsizetype(-1);
    QTest::newRow("zero rate") << 0.0 << 16000.0 << qsizetype(10) << qsizetype(-1);
}

void TestAudioProcessing::capacity()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(qsizetype, frames);
    QFETCH(qsizetype, expected);
    const auto capacity = conversionCapacity(from, to, frames);
    QCOMPARE(capacity.value_or(-1), expected);
}

void TestAudioProcessing::converterResamplesAcrossBuffers()
{
    // A 440 Hz stereo tone at 48 kHz in 1024-frame pieces comes out as one
    // continuous 16 kHz mono tone of a third of the frames.
    const AudioFormat from{48000, 2, Type::Float32, true};
    auto converter = AudioConverter::create(from, PCMRecorder::format());
    QVERIFY(converter);
    const std::vector<float> tone = sine(440, 48000, 48000, 0.5);
    std::vector<float> stereo;
    for (float v : tone) {
        stereo.push_back(v);
        stereo.push_back(v);
    }
    std::vector<int16_t> out;
    for (size_t offset = 0; offset < tone.size(); offset += 1024) {
        const size_t frames = std::min<size_t>(1024, tone.size() - offset);
        const std::vector<float> piece(stereo.begin() + long(offset * 2), stereo.begin() + long((offset + frames) * 2));
        const auto converted = convert(floatBuffer(piece, 48000, 2), *converter);
        if (!converted)
            continue;
        QCOMPARE(converted->format(), PCMRecorder::format());
        const int16_t* samples = converted->samples<int16_t>(0);
        out.insert(out.end(), samples, samples + converted->frameLength());
    }
    QVERIFY(std::abs(qsizetype(out.size()) - 16000) < 100);
    // Compare with the ideal tone, past the filter's start-up.
    double error = 0;
    int compared = 0;
    for (size_t i = 200; i + 200 < out.size(); ++i) {
        const double ideal = 0.5 * std::sin(2 * M_PI * 440 * double(i) / 16000.0);
        error = std::max(error, std::abs(out[i] / 32768.0 - ideal));
        ++compared;
    }
    QVERIFY(compared > 15000);
    QVERIFY2(error < 0.05, qPrintable(QString::number(error)));
}

// A take recorded through the resampler is as long as the take: the frames
// the filter still holds come out when the take ends.
void TestAudioProcessing::takeEndKeepsEveryFrame_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("48 kHz") << 48000.0 << 48000 * 2 + 700;
    QTest::newRow("44.1 kHz") << 44100.0 << 44100;
    QTest::newRow("8 kHz") << 8000.0 << 12345;
    QTest::newRow("16 kHz, no resampler") << 16000.0 << 16000;
}

void TestAudioProcessing::takeEndKeepsEveryFrame()
{
    QFETCH(double, rate);
    QFETCH(int, frames);
    TakeTap tap;
    tap.recorder = std::make_shared<PCMRecorder>();
    tap.recordingConverter = AudioConverter::create({rate, 1, Type::Float32, true}, PCMRecorder::format());
    QVERIFY(tap.recordingConverter);
    const std::vector<float> tone = sine(440, rate, frames, 0.5);
    for (size_t offset = 0; offset < tone.size(); offset += 1024) {
        const size_t count = std::min<size_t>(1024, tone.size() - offset);
        tap.take(floatBuffer(std::vector<float>(tone.begin() + long(offset), tone.begin() + long(offset + count)), rate));
    }
    tap.flush();
    const qsizetype expected = qsizetype(std::llround(frames * 16000.0 / rate));
    QCOMPARE(tap.recorder->sampleBytes() / 2, expected);
    // The tail is the tone, not silence.
    const QByteArray wav = tap.recorder->finish();
    const auto* last = reinterpret_cast<const int16_t*>(wav.constData() + wav.size()) - 40;
    QVERIFY(std::any_of(last, last + 40, [](int16_t sample) { return std::abs(sample) > 1000; }));
}

void TestAudioProcessing::converterRefusesImpossibleChannelMaps()
{
    QVERIFY(!AudioConverter::create({48000, 2, Type::Float32, true}, {16000, 3, Type::Int16, true}));
    QVERIFY(!AudioConverter::create({0, 1, Type::Float32, true}, PCMRecorder::format()));
    QVERIFY(AudioConverter::create({16000, 1, Type::Int16, true}, {16000, 2, Type::Float32, false}));
}

void TestAudioProcessing::wavHeader_data()
{
    QTest::addColumn<int>("sampleBytes");
    QTest::newRow("nothing recorded") << 0;
    QTest::newRow("one second") << 32000;
}

void TestAudioProcessing::wavHeader()
{
    QFETCH(int, sampleBytes);
    PCMRecorder recorder;
    AudioBuffer second(PCMRecorder::format(), sampleBytes / 2);
    recorder.append(second);
    const QByteArray wav = recorder.finish();
    QCOMPARE(wav.size(), 44 + sampleBytes);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(sampleBytes + 36));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 16), 16u);
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), 16000u);
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 28), 32000u);
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 32), quint16(2));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(sampleBytes));
    // The samples stay for a later finish.
    QCOMPARE(recorder.finish(), wav);
}

void TestAudioProcessing::wavReadsBackWithPython()
{
    PCMRecorder recorder;
    AudioBuffer tone(PCMRecorder::format(), 8000);
    for (int i = 0; i < 8000; ++i)
        tone.mutableSamples<int16_t>(0)[i] = int16_t(i % 200 - 100);
    recorder.append(tone);
    QTemporaryDir dir;
    QFile file(dir.filePath("take.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(recorder.finish());
    file.close();
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, wave\n"
                             "w = wave.open(sys.argv[1])\n"
                             "f = w.readframes(w.getnframes())\n"
                             "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(),"
                             " int.from_bytes(f[2:4], 'little', signed=True))",
                             file.fileName()});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("1 2 16000 8000 -99"));
}

void TestAudioProcessing::recorderIgnoresOtherFormats()
{
    PCMRecorder recorder;
    recorder.append(floatBuffer(constant(0.5f, 100), 16000));
    recorder.append(AudioBuffer(PCMRecorder::format(), 0));
    QCOMPARE(recorder.sampleBytes(), 0);
}

QTEST_GUILESS_MAIN(TestAudioProcessing)
#include "tst_audioprocessing.moc"
