/*
 * Runs a decoder until it first succeeds and shares the result among copies through one TState;
 * without a state, get() yields null.
 */
#include "forms/media/DeferredBitmap.h"

#include "forms/media/Bitmap.h"

TDeferredBitmap::TDeferredBitmap(std::shared_ptr<const TBitmapData> decoded)
    : FState(decoded ? std::make_shared<TState>(TState{nullptr, std::move(decoded)}) : nullptr) {}

TDeferredBitmap::TDeferredBitmap(TDecode decode) : FState(std::make_shared<TState>(TState{std::move(decode), nullptr})) {}

const TBitmapData* TDeferredBitmap::get() const {
    if (!FState) return nullptr;
    if (!FState->Bitmap) {
        // Stored before Decode is cleared, so a throw leaves the decoder in place.
        FState->Bitmap = std::make_shared<const TBitmapData>(FState->Decode());
        FState->Decode = nullptr;  // and the bytes it held on to
    }
    return FState->Bitmap.get();
}

bool TDeferredBitmap::Decoded() const { return FState && FState->Bitmap; }
