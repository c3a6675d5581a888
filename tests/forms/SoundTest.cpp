/*
 * Builds WAVE files in memory, byte by byte, and checks two stages with them: ParseWave, which
 * turns file bytes into 16-bit samples or nothing, and PlaySoundA, which finds a registered
 * resource and hands its parsed samples to the current TSoundOutput. Fmt and Samples make chunk
 * bodies and Riff wraps them, with wrong sizes on request. In the playing tests a TCaptureOutput
 * logs each call into the fixture's Events. The resource registry and the output outlast a single
 * test, so the fixture registers its sounds before each one and drops its output afterwards. The
 * last test uses the Qt output with no server to reach.
 */
#include "forms/Platform.h"
#include "forms/Resources.h"
#include "forms/media/Wave.h"
#include "forms/native/qt/QtSound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

// RIFF numbers have their low byte first: 258 = 0x0102 is written as 02 01.
void Put16(TBytes& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Put32(TBytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(TBytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

struct TChunk {
    const char* Tag;
    TBytes Body;
    // Size written in the header when it should lie about the body.
    std::int64_t DeclaredSize = -1;
};

// The 16-byte body of a fmt chunk. Block align is normally derived, 2 channels * 16 bits / 8 = 4;
// a value of 0 or more overrides it, which lets a case be wrong in that one field.
TBytes Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
           std::uint16_t bits = 16, int blockAlign = -1) {
    TBytes b;
    const std::uint16_t align = blockAlign >= 0 ? std::uint16_t(blockAlign)
                                                : std::uint16_t(channels * bits / 8);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    return b;
}

// WAVE_FORMAT_EXTENSIBLE with the given sub-format tag.
TBytes FmtExtensible(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate) {
    // The extension brings the 16 bytes to 40: 2 for cbSize and the 22 it counts (2 + 4 + 16). The
    // last 16 are the sub-format GUID, whose first two bytes are the format tag.
    TBytes b = Fmt(0xFFFE, channels, rate);
    Put16(b, 22);  // cbSize
    Put16(b, 16);  // valid bits
    Put32(b, channels == 1 ? 0x4 : 0x3);
    Put16(b, subFormat);
    const TBytes tail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// The cast keeps the two's complement bits: -1000 becomes 0xFC18, stored as 18 FC.
TBytes Samples(std::initializer_list<std::int16_t> samples) {
    TBytes b;
    for (std::int16_t s : samples) Put16(b, std::uint16_t(s));
    return b;
}

TBytes Riff(const std::vector<TChunk>& chunks, const char* form = "WAVE") {
    TBytes body;
    PutTag(body, form);
    for (const TChunk& c : chunks) {
        PutTag(body, c.Tag);
        Put32(body, c.DeclaredSize >= 0 ? std::uint32_t(c.DeclaredSize) : std::uint32_t(c.Body.size()));
        body.insert(body.end(), c.Body.begin(), c.Body.end());
        // Chunks start at even offsets, so an odd body gets a pad byte. The chunk's own size
        // leaves it out (3 for a body of 3), but the RIFF size counts it.
        if (c.Body.size() % 2) body.push_back(0);
    }
    TBytes file;
    PutTag(file, "RIFF");
    Put32(file, std::uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Both ends of the 16-bit range, and 258, whose bytes differ, so that swapped bytes would show up
// as 513. MonoWave repeats these numbers and must be changed along with them.
const std::vector<std::int16_t> kMono = {0, 1000, -1000, 32767, -32768, 258};

TBytes MonoWave() { return Riff({{"fmt ", Fmt(1, 1, 22050)}, {"data", Samples({0, 1000, -1000, 32767, -32768, 258})}}); }

// ---- ParseWave: files that play ----

struct TGoodCase {
    const char* Name;
    TBytes File;
    int Channels;
    int SampleRate;
    std::vector<std::int16_t> Samples;
};

void PrintTo(const TGoodCase& c, std::ostream* os) { *os << c.Name; }

class ParseWaveGood : public testing::TestWithParam<TGoodCase> {};

TEST_P(ParseWaveGood, GivesFormatAndSamples) {
    const TGoodCase& c = GetParam();
    const auto pcm = ParseWave(c.File);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->Channels, c.Channels);
    EXPECT_EQ(pcm->SampleRate, c.SampleRate);
    EXPECT_EQ(pcm->BitsPerSample, 16);
    EXPECT_EQ(pcm->Samples, c.Samples);
}

// The data chunk claims 1000 bytes and holds 8; cutting 2 off leaves 6, so 5, 6 and 7 survive. The
// RIFF size is not adjusted and also points past the end.
TBytes TruncatedData() {
    TBytes f = Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", Samples({5, 6, 7, 8}), 1000}});
    f.resize(f.size() - 2);  // the last sample is cut off as well
    return f;
}

TBytes TrailingJunkAfterRiff() {
    TBytes f = MonoWave();
    // Bytes past the RIFF size are not part of the file, even if they look like a chunk.
    const TBytes junk = {'d', 'a', 't', 'a', 2, 0, 0, 0, 9, 9};
    f.insert(f.end(), junk.begin(), junk.end());
    return f;
}

// Samples count only in whole frames: 5 bytes of mono give 2 samples, and 3 stereo samples give
// one frame of 2. Empty data is still a success, with no samples. Names must be unique and made of
// letters and digits, as gtest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseWaveGood,
    testing::Values(
        TGoodCase{"Mono", MonoWave(), 1, 22050, kMono},
        TGoodCase{"Stereo", Riff({{"fmt ", Fmt(1, 2, 44100)}, {"data", Samples({1, -1, 2, -2})}}), 2,
                  44100, {1, -1, 2, -2}},
        TGoodCase{"RateLimits8k", Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", Samples({7})}}), 1, 8000, {7}},
        TGoodCase{"RateLimits192k", Riff({{"fmt ", Fmt(1, 2, 192000)}, {"data", Samples({7, 8})}}), 2,
                  192000, {7, 8}},
        // Odd-sized chunk: the pad byte must be skipped to find "data".
        TGoodCase{"OddListBeforeData",
                  Riff({{"fmt ", Fmt(1, 1, 8000)}, {"LIST", {'I', 'N', 'F'}}, {"data", Samples({3, 4})}}),
                  1, 8000, {3, 4}},
        TGoodCase{"UnknownChunkBeforeFmt",
                  Riff({{"fact", {1, 0, 0, 0}}, {"fmt ", Fmt(1, 1, 8000)}, {"data", Samples({3})}}), 1,
                  8000, {3}},
        TGoodCase{"DataBeforeFmt", Riff({{"data", Samples({9, 10})}, {"fmt ", Fmt(1, 1, 11025)}}), 1,
                  11025, {9, 10}},
        // A fmt chunk longer than 16 bytes (cbSize = 0) is fine.
        TGoodCase{"FmtWithCbSize",
                  Riff({{"fmt ", [] { TBytes b = Fmt(1, 1, 8000); Put16(b, 0); return b; }()},
                        {"data", Samples({1})}}),
                  1, 8000, {1}},
        TGoodCase{"Extensible", Riff({{"fmt ", FmtExtensible(1, 2, 48000)}, {"data", Samples({1, 2})}}),
                  2, 48000, {1, 2}},
        TGoodCase{"DataSizeBeyondEndIsClipped", TruncatedData(), 1, 8000, {5, 6, 7}},
        TGoodCase{"OddTrailingByteIgnored",
                  Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", {1, 0, 2, 0, 3}}}), 1, 8000, {1, 2}},
        TGoodCase{"HalfStereoFrameIgnored",
                  Riff({{"fmt ", Fmt(1, 2, 8000)}, {"data", Samples({1, 2, 3})}}), 2, 8000, {1, 2}},
        TGoodCase{"EmptyData", Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", {}}}), 1, 8000, {}},
        TGoodCase{"JunkAfterRiffIgnored", TrailingJunkAfterRiff(), 1, 22050, kMono}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- ParseWave: files that do not ----

struct TBadCase {
    const char* Name;
    TBytes File;
};

void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class ParseWaveBad : public testing::TestWithParam<TBadCase> {};

TEST_P(ParseWaveBad, GivesNothing) { EXPECT_FALSE(ParseWave(GetParam().File).has_value()); }

TBytes WithByte(TBytes b, std::size_t at, unsigned char value) {
    b.at(at) = value;
    return b;
}

// ZeroChannels gives block align 2 by hand, because the derived value would be 0 and wrong as
// well. BlockAlignWrong has 2 where 16-bit stereo needs 4. RateTooLow is one below the 8000 that
// passes above. RiffSizeTooSmall turns the size 48 into 3, too little even for the form tag.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseWaveBad,
    testing::Values(
        TBadCase{"Empty", {}},
        TBadCase{"OnlyRiffHeader", {'R', 'I', 'F', 'F', 4, 0, 0, 0}},
        TBadCase{"NotRiff", WithByte(MonoWave(), 0, 'X')},
        TBadCase{"NotWave", Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", Samples({1})}}, "AVI ")},
        TBadCase{"RiffSizeTooSmall", WithByte(MonoWave(), 4, 3)},
        TBadCase{"MissingFmt", Riff({{"data", Samples({1, 2})}})},
        TBadCase{"MissingData", Riff({{"fmt ", Fmt(1, 1, 8000)}})},
        TBadCase{"FmtTooShort", Riff({{"fmt ", TBytes(14, 1)}, {"data", Samples({1})}})},
        TBadCase{"Float", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", Samples({1, 2})}})},
        TBadCase{"FloatExtensible", Riff({{"fmt ", FmtExtensible(3, 1, 8000)}, {"data", Samples({1})}})},
        TBadCase{"ExtensibleTooShort",
                 Riff({{"fmt ", [] { TBytes b = Fmt(0xFFFE, 1, 8000); Put16(b, 0); return b; }()},
                       {"data", Samples({1})}})},
        TBadCase{"EightBit", Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", Samples({1})}})},
        TBadCase{"ZeroChannels", Riff({{"fmt ", Fmt(1, 0, 8000, 16, 2)}, {"data", Samples({1})}})},
        TBadCase{"ThreeChannels", Riff({{"fmt ", Fmt(1, 3, 8000)}, {"data", Samples({1, 2, 3})}})},
        TBadCase{"RateTooLow", Riff({{"fmt ", Fmt(1, 1, 7999)}, {"data", Samples({1})}})},
        TBadCase{"RateAbsurd", Riff({{"fmt ", Fmt(1, 1, 0xFFFFFFFF)}, {"data", Samples({1})}})},
        TBadCase{"BlockAlignWrong", Riff({{"fmt ", Fmt(1, 2, 8000, 16, 2)}, {"data", Samples({1, 2})}})},
        // A chunk claiming more than is there hides everything after it.
        TBadCase{"ChunkPastEnd",
                 Riff({{"fmt ", Fmt(1, 1, 8000)}, {"LIST", {1, 2}, 0xFFFFFFF0}, {"data", Samples({1})}})},
        TBadCase{"FmtPastEnd", Riff({{"fmt ", Fmt(1, 1, 8000), 400}, {"data", Samples({1})}})}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every prefix of a good file must be handled without reading past it
// (run under the sanitizers to make that bite).
TEST(ParseWave, EveryPrefixIsSafe) {
    const TBytes full = Riff({{"fmt ", Fmt(1, 2, 8000)}, {"LIST", {'a', 'b', 'c'}}, {"data", Samples({1, 2, 3, 4})}});
    for (std::size_t n = 0; n <= full.size(); ++n) {
        // A vector of its own for each prefix puts the end of the buffer where the prefix ends; a
        // view into full would hide a read past it.
        const TBytes prefix(full.begin(), full.begin() + std::ptrdiff_t(n));
        const auto pcm = ParseWave(prefix);
        // A cut inside the samples may still parse, but then only with whole stereo frames: 6 of
        // the 8 data bytes give 2 samples, not 3.
        if (pcm) {
            EXPECT_LE(pcm->Samples.size(), 4u) << n;
            EXPECT_EQ(pcm->Samples.size() % 2, 0u) << n;
        }
    }
    // The loop alone would also pass if ParseWave refused everything.
    EXPECT_TRUE(ParseWave(full).has_value());
}

// ---- PlaySoundA through a capturing output ----

struct TEvent {
    enum { Play, Stop } Kind;
    std::shared_ptr<const TWavePcm> Pcm;
};

// Logs each call and, for Play, answers with FAudible, so false acts as a missing device; the call
// is logged either way. Only a reference to the log is kept, so the log must outlive the output.
class TCaptureOutput : public TSoundOutput {
public:
    TCaptureOutput(std::vector<TEvent>& log, bool audible) : FLog(log), FAudible(audible) {}
    bool Play(std::shared_ptr<const TWavePcm> pcm) override {
        FLog.push_back({TEvent::Play, std::move(pcm)});
        return FAudible;
    }
    void Stop() override { FLog.push_back({TEvent::Stop, nullptr}); }

private:
    std::vector<TEvent>& FLog;
    bool FAudible;
};

// Resource bytes must outlive every lookup.
const TBytes& Stored(TBytes bytes) {
    // A deque keeps references to its elements valid as it grows at the end, and being static it
    // holds the bytes until the program exits.
    static std::deque<TBytes> store;
    return store.emplace_back(std::move(bytes));
}

class PlaySoundTest : public testing::Test {
protected:
    // Runs before each test, so a sound replaced by one test is back for the next. NOTWAVE holds a
    // playable file, so that only its resource type can make it fail.
    void SetUp() override {
        RegisterResource("WAVE", "TONE", Stored(MonoWave()));
        RegisterResource("WAVE", "STEREO", Stored(Riff({{"fmt ", Fmt(1, 2, 44100)}, {"data", Samples({4, -4})}})));
        RegisterResource("WAVE", "BROKEN", Stored(Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", Samples({1, 2})}})));
        RegisterResource("RCDATA", "NOTWAVE", Stored(MonoWave()));
        Capture(true);
    }
    // Drops the output while Events, which it refers to, still exists.
    void TearDown() override { SetSoundOutput(nullptr); }

    void Capture(bool audible) { SetSoundOutput(std::make_unique<TCaptureOutput>(Events, audible)); }

    std::vector<TEvent> Events;
};

TEST_F(PlaySoundTest, StartPlaysTheResourceFromItsFirstSample) {
    EXPECT_TRUE(PlaySoundA("TONE", HInstance, 0x00040007));
    ASSERT_EQ(Events.size(), 1u);
    // Must stop the test here: a Stop event has a null Pcm, which the next lines would
    // dereference.
    ASSERT_EQ(Events[0].Kind, TEvent::Play);
    EXPECT_EQ(Events[0].Pcm->Channels, 1);
    EXPECT_EQ(Events[0].Pcm->SampleRate, 22050);
    EXPECT_EQ(Events[0].Pcm->Samples, kMono);

    EXPECT_TRUE(PlaySoundA("STEREO", nullptr, SND_RESOURCE | SND_ASYNC));
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[1].Pcm->Channels, 2);
    EXPECT_EQ(Events[1].Pcm->Samples, (std::vector<std::int16_t>{4, -4}));
}

TEST_F(PlaySoundTest, SecondStartRestartsWithTheSameParsedBuffer) {
    ASSERT_TRUE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
    ASSERT_TRUE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[1].Kind, TEvent::Play);
    // Parsed once: the very same buffer, replayed from the start.
    EXPECT_EQ(Events[0].Pcm, Events[1].Pcm);
}

TEST_F(PlaySoundTest, ReplacedResourceBytesAreParsedAnew) {
    ASSERT_TRUE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_ASYNC));
    // Same name, other bytes: a parsed sound kept by name alone would still play the six old
    // samples.
    RegisterResource("WAVE", "TONE", Stored(Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", Samples({42})}})));
    ASSERT_TRUE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_ASYNC));
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[1].Pcm->Samples, (std::vector<std::int16_t>{42}));
}

TEST_F(PlaySoundTest, NullStopsAndIsHarmlessWhenSilent) {
    // Null stops, and counts as success with nothing playing; Stop is passed to the output even
    // then.
    EXPECT_TRUE(PlaySoundA(nullptr, HInstance, 0));
    ASSERT_TRUE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_ASYNC));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_ASYNC));
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[0].Kind, TEvent::Stop);
    EXPECT_EQ(Events[1].Kind, TEvent::Play);
    EXPECT_EQ(Events[2].Kind, TEvent::Stop);
}

TEST_F(PlaySoundTest, SyncRequestPlaysWithoutWaiting) {
    EXPECT_TRUE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_SYNC));
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Kind, TEvent::Play);
}

struct TFailCase {
    const char* Name;
    const char* Sound;
    unsigned Flags;
};

void PrintTo(const TFailCase& c, std::ostream* os) { *os << c.Name; }

// Takes over the PlaySoundTest fixture, so TONE and BROKEN are registered, and the empty log shows
// that no Stop was sent either.
class PlaySoundFails : public PlaySoundTest, public testing::WithParamInterface<TFailCase> {};

// A failed start leaves the current sound alone and sends nothing.
TEST_P(PlaySoundFails, ReturnsFalseAndSendsNothing) {
    const TFailCase& c = GetParam();
    EXPECT_FALSE(PlaySoundA(c.Sound, HInstance, c.Flags));
    EXPECT_TRUE(Events.empty());
}

// FileNameNotSupported names an existing resource but lacks SND_RESOURCE. MalformedWaveWithDefault
// leaves out SND_NODEFAULT and still gets no substitute sound. NumericId is the integer 101 in a
// pointer: it must be recognised before anything reads it as a string.
INSTANTIATE_TEST_SUITE_P(
    Requests, PlaySoundFails,
    testing::Values(TFailCase{"MissingResource", "NOSUCH", SND_RESOURCE | SND_ASYNC | SND_NODEFAULT},
                    TFailCase{"MalformedWave", "BROKEN", SND_RESOURCE | SND_ASYNC | SND_NODEFAULT},
                    TFailCase{"MalformedWaveWithDefault", "BROKEN", SND_RESOURCE | SND_ASYNC},
                    TFailCase{"OtherResourceType", "NOTWAVE", SND_RESOURCE | SND_ASYNC},
                    TFailCase{"NamesAreCaseSensitive", "tone", SND_RESOURCE | SND_ASYNC},
                    TFailCase{"FileNameNotSupported", "TONE", SND_ASYNC | SND_NODEFAULT},
                    TFailCase{"NumericId", reinterpret_cast<const char*>(std::uintptr_t(101)),
                              SND_RESOURCE | SND_ASYNC}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PlaySoundTest, NoAudioDeviceReturnsFalse) {
    Capture(false);
    EXPECT_FALSE(PlaySoundA("TONE", HInstance, SND_RESOURCE | SND_ASYNC));
}

// ---- the real Qt output without a sound server ----

TEST(QtSoundOutput, WithoutSoundServerStaysSilentAndQuick) {
    // Nowhere to find a server, and no starting one on demand.
    char dir[] = "/tmp/sound-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so dir is an array and not a literal.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string conf = std::string(dir) + "/client.conf";
    // The temporary stream closes at the end of this statement, so the setting is written out
    // before anything reads it.
    std::ofstream(conf) << "autospawn = no\n";
    // The environment has to be in place before the Qt output looks for a server. A server address
    // left in it would bypass the new runtime directory, which holds no socket.
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_RUNTIME_PATH");
    setenv("XDG_RUNTIME_DIR", dir, 1);
    setenv("PULSE_CLIENTCONFIG", conf.c_str(), 1);

    // One second of a 200 Hz square wave: 40 samples a period at 8000 a second. Static, because
    // lookups need the bytes after registration.
    static const TBytes tone = [] {
        TBytes data;
        for (int i = 0; i < 8000; ++i) Put16(data, std::uint16_t((i % 40 < 20) ? 8000 : -8000));
        return Riff({{"fmt ", Fmt(1, 1, 8000)}, {"data", data}});
    }();
    RegisterResource("WAVE", "QTTONE", tone);
    SetSoundOutput(nullptr);

    // QCoreApplication keeps references to argc and argv, so both must live as long as app.
    int argc = 1;
    char name[] = "forms_sound_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PlaySoundA("QTTONE", HInstance, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
    QCoreApplication::processEvents();
    EXPECT_TRUE(PlaySoundA(nullptr, HInstance, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // Lets go of the output while the application object still exists; app is destroyed only at
    // the end of the test.
    SetSoundOutput(nullptr);
    // rmdir takes only an empty directory, so the file goes first.
    std::remove(conf.c_str());
    rmdir(dir);
}

}  // namespace
