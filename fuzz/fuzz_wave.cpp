// ParseWave must turn any bytes into a PCM block or nothing: it never throws.
// An escaping exception reaches the noexcept boundary and aborts.
#include "forms/media/Wave.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(const std::uint8_t* data, std::size_t size) noexcept
{
    const auto pcm = ParseWave({data, size});
    if (!pcm)
        return;
    if (pcm->Channels <= 0 || pcm->SampleRate <= 0)  // not playable after all
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(data, size);
    return 0;
}
