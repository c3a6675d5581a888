#include "forms/native/qt/QtSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// Lets the sink pull straight from the shared samples, without a copy.
class TPcmDevice final : public QIODevice {
public:
    TPcmDevice(std::shared_ptr<const TWavePcm> pcm, QObject* parent)
        : QIODevice(parent), FPcm(std::move(pcm)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return qint64(FPcm->Samples.size() * sizeof(std::int16_t)); }
    qint64 bytesAvailable() const override { return size() - pos(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::clamp<qint64>(size() - pos(), 0, maxSize);
        if (n > 0)
            std::memcpy(data, reinterpret_cast<const char*>(FPcm->Samples.data()) + pos(),
                        size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<const TWavePcm> FPcm;
};

class TQtSoundOutput final : public TSoundOutput {
public:
    ~TQtSoundOutput() override { Discard(); }

    bool Play(std::shared_ptr<const TWavePcm> pcm) override {
        Discard();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return false;

        // Without a sound server Qt lists no device: stay silent.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(pcm->Channels);
        format.setSampleRate(pcm->SampleRate);
        if (!device.isFormatSupported(format)) return false;

        // Parented to the application so the sink is gone before Qt is, even
        // when this output outlives it (it is destroyed with the statics).
        auto* sink = new QAudioSink(device, format, app);
        // Half a second ahead of the speaker: the samples are fed from the
        // user-interface thread, which may be busy painting; a stop drops
        // what is buffered, so it is still heard at once.
        sink->setBufferSize(format.bytesForDuration(500'000));
        auto* source = new TPcmDevice(std::move(pcm), sink);

        // Release the stream once the last sample has had time to be heard.
        // (An underrun also reports idle; only an exhausted source counts.)
        QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, source](QAudio::State state) {
            if (state != QAudio::IdleState || !source->atEnd()) return;
            QTimer::singleShot(500, sink, [sink] {
                if (sink->state() == QAudio::IdleState) sink->stop();
            });
        });

        sink->start(source);
        if (sink->error() != QAudio::NoError) {
            sink->stop();
            sink->deleteLater();
            return false;
        }
        FSink = sink;
        return true;
    }

    void Stop() override { Discard(); }

private:
    void Discard() {
        if (!FSink) return;
        // stop() silences at once; the deletion waits for the event loop
        // because the sink's destructor processes events, which must not
        // happen inside a call to play or stop. Its source device goes with it.
        FSink->stop();
        FSink->deleteLater();
        FSink.clear();
    }

    QPointer<QAudioSink> FSink;
};

}  // namespace

// The module's entry: the program loads this module only when it first
// plays a sound, so Qt Multimedia costs nothing at start-up.
extern "C" __attribute__((visibility("default"))) TSoundOutput* vt_create_sound_output() {
    return new TQtSoundOutput();
}
