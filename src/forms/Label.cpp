#include "forms/Label.h"

#include <algorithm>
#include <cmath>

static TRegisterClass<TLabel> registerLabel("TLabel");

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetAutoSize(true); }

void TLabel::SetAlignment(TAlignment a) {
    Assign(FAlignment, a, native::chState);
}

void TLabel::SetTransparent(bool v) {
    Assign(FTransparent, v, native::chState);
}

void TLabel::AdjustSize() {
    if (!AutoSize()) return;
    const native::TTextSize size = native::TextExtent(Font(), Caption());
    // A right-aligned label grows to the left, keeping its right edge.
    const int left = FAlignment == TAlignment::taRightJustify ? Left() + Width() - size.Width : Left();
    SetBounds(left, Top(), size.Width, size.Height);
}

void TLabel::Paint(TCanvas& canvas, const TRect& area) const {
    const TRect r = BoundsRect();
    if (!FTransparent) canvas.FillRect(area, EffectiveColor());
    int x = r.Left;
    if (FAlignment != TAlignment::taLeftJustify) {
        const int w = canvas.TextWidth(Font(), Caption());
        x = FAlignment == TAlignment::taRightJustify ? r.Right - w : r.Left + (r.Width() - w) / 2;
    }
    canvas.PaintText(Font(), x, r.Top, Caption(), area, r);
}

void TLabel::LookChanged(unsigned what) {
    std::string before;
    if (what & native::chText) {
        before = std::move(FShown);
        FShown = Caption();
    }
    // Only the caption of a left-aligned label changed: a reading changes a
    // digit or two a hundred times a second, and the text before the first
    // changed byte stays where it is. Repaint from there on, with a margin
    // for ink that reaches past a glyph's advance, kerning, and whole-pixel
    // measuring against the drawn layout.
    if (what != native::chText || FAlignment != TAlignment::taLeftJustify || !Parent() || !Visible())
        return TGraphicControl::LookChanged(what);
    const std::string& now = Caption();
    size_t same = 0;
    while (same < before.size() && same < now.size() && before[same] == now[same]) ++same;
    if (same == before.size() && same == now.size()) return;
    const TRect r = BoundsRect();
    const int margin = 2 + Font().Height / 6;
    const int from = same == 0 ? r.Left : r.Left + native::TextExtent(Font(), now.substr(0, same)).Width - margin;
    // The common end stays too when it starts where it started: a changed
    // byte changes its neighbours' kerning, and then the end moves ("0,10 s"
    // to "0,11 s").
    int to = r.Right;
    size_t tail = 0;
    while (tail < before.size() - same && tail < now.size() - same &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    if (tail > 0) {
        const auto was = native::TextOffset(Font(), before, before.size() - tail);
        const auto is = native::TextOffset(Font(), now, now.size() - tail);
        if (was && is && *was == *is) to = std::min(r.Right, r.Left + int(std::ceil(*is)) + margin);
    }
    InvalidateArea(TRect{from, r.Top, to, r.Bottom});
}

bool TLabel::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "Transparent") {
        SetTransparent(value.AsBool());
    } else if (name == "Alignment") {
        const std::string a = value.AsString();
        if (a == "taLeftJustify") SetAlignment(TAlignment::taLeftJustify);
        else if (a == "taRightJustify") SetAlignment(TAlignment::taRightJustify);
        else if (a == "taCenter") SetAlignment(TAlignment::taCenter);
        else value.Fail("unknown alignment \"" + a + "\"");
    } else {
        return TGraphicControl::ReadProperty(name, value);
    }
    return true;
}
