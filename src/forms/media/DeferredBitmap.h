#pragma once
// A picture's drawing decoded when it is first drawn: a picture carries
// drawings for several screen densities and a screen draws at most one of
// them, so the others need never be decoded. Copies share the decoding.
#include <functional>
#include <memory>

struct TBitmapData;

class TDeferredBitmap {
public:
    using TDecode = std::function<TBitmapData()>;
    TDeferredBitmap() = default;
    // Already decoded.
    TDeferredBitmap(std::shared_ptr<const TBitmapData> decoded);  // NOLINT(google-explicit-constructor)
    // Decoded by `decode` on the first get(); a throw from it goes to that
    // caller, and the next get() tries again.
    explicit TDeferredBitmap(TDecode decode);

    const TBitmapData* get() const;
    const TBitmapData* operator->() const { return get(); }
    const TBitmapData& operator*() const { return *get(); }
    bool Decoded() const;
    // The same decoding (copies of one another).
    bool operator==(const TDeferredBitmap& o) const { return FState == o.FState; }

private:
    struct TState {
        TDecode Decode;
        std::shared_ptr<const TBitmapData> Bitmap;
    };
    // Only the thread that paints reads a picture.
    std::shared_ptr<TState> FState;
};
