#include "platform/qt/qt_tone.h"

#include "platform/qt/qt_pause.h"

#ifdef ORBALIND_HAVE_MULTIMEDIA

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int sample_rate = 44100;
constexpr ULONG longest_tone_ms = 60000;  // bounds the buffer of an absurd request
constexpr int16_t amplitude = 8000;  // well below full scale: a click, not a blast

QByteArray square_wave(ULONG frequency, ULONG duration_ms) {
    const int64_t count = static_cast<int64_t>(sample_rate) * duration_ms / 1000;
    QByteArray bytes(static_cast<qsizetype>(count * sizeof(int16_t)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<int16_t*>(bytes.data());
    // Half periods in samples, at least one so that very high tones still alternate.
    const double half_period = std::max(1.0, sample_rate / (2.0 * frequency));
    for (int64_t i = 0; i < count; ++i)
        samples[i] = (static_cast<int64_t>(i / half_period) % 2 == 0) ? amplitude : static_cast<int16_t>(-amplitude);
    return bytes;
}

void drop_message(QtMsgType, const QMessageLogContext&, const QString&) {}

// The default output, looked up once. Without a sound server the audio layer complains
// on the first look; a missing device is not an error here, so that look is quiet.
const QAudioDevice& default_output() {
    static const QAudioDevice device = [] {
        const QtMessageHandler previous = qInstallMessageHandler(drop_message);
        QAudioDevice found = QMediaDevices::defaultAudioOutput();
        qInstallMessageHandler(previous);
        return found;
    }();
    return device;
}

}  // namespace

void play_tone(ULONG frequency, ULONG duration_ms) {
    if (frequency == 0 || duration_ms == 0) return;
    duration_ms = std::min(duration_ms, longest_tone_ms);
    const QAudioDevice& device = default_output();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(sample_rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;

    QBuffer buffer;
    buffer.setData(square_wave(frequency, duration_ms));
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    sink.start(&buffer);
    if (sink.error() != QAudio::NoError) return;
    pause_without_input(duration_ms);
    // The device lags behind the buffer by its latency; let the tail play out, briefly.
    for (int k = 0; k < 50 && sink.state() == QAudio::ActiveState; ++k) pause_without_input(5);
    sink.stop();
}

#else

void play_tone(ULONG, ULONG) {}

#endif
