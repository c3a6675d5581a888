#pragma once
// RIFF WAVE files as carried in "WAVE" resources.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct TWavePcm {
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    std::vector<std::int16_t> Samples;  // interleaved, 16-bit signed
};

// The PCM content of a RIFF WAVE file, or nothing when the bytes are not a
// playable 16-bit PCM WAVE. Never throws on malformed input.
std::optional<TWavePcm> ParseWave(std::span<const unsigned char> bytes);
