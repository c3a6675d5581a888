// Writes a bitmap-only font's strikes as the page's data (page/fonts.js draws
// them at scale 1, glyph by glyph, as FreeType gives them to the other
// programs): make-bitmap-font OUT.js FAMILY FILE. Runs on the build machine.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-bitmap-font OUT.js FAMILY FILE\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    // The tests run in this order because each needs what the one before it set up. A font with
    // outlines alone opens but has no fixed sizes, so it ends here too.
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[3], 0, &face) || face->num_fixed_sizes == 0) {
        std::fprintf(stderr, "make-bitmap-font: %s has no bitmap strikes\n", argv[3]);
        return 1;
    }
    // The script keeps an existing table, so the outputs for several families can load on one page
    // in any order.
    std::string out = "var VT_BITMAP_FONTS = VT_BITMAP_FONTS || {};\nVT_BITMAP_FONTS[\"" + std::string(argv[2]) + "\"] = [\n";
    for (int s = 0; s < face->num_fixed_sizes; ++s) {
        if (FT_Select_Size(face, s)) return 1;
        const FT_Size_Metrics& m = face->size->metrics;
        char head[160];
        // FreeType gives these in 64ths of a pixel, with the descender negative below the
        // baseline: 832 and -192 give an ascent of 13 and a height of 16.
        std::snprintf(head, sizeof head, "  {ppem: %d, ascent: %ld, height: %ld, glyphs: {\n", int(m.y_ppem), m.ascender >> 6,
                      (m.ascender - m.descender) >> 6);
        out += head;
        // Every character of Windows-1250 lies below U+2200.
        for (FT_ULong cp = 0x20; cp < 0x2200; ++cp) {
            // Without this test a character the font lacks would be written with the font's
            // missing-glyph shape.
            if (!FT_Get_Char_Index(face, cp)) continue;
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& b = g->bitmap;
            std::string bits;
            // One bit a pixel, each row filled up to whole bytes: a glyph 9 wide takes (9 + 7) / 8
            // = 2 bytes, or four hex digits. Padding that the pitch adds beyond them is left out.
            for (unsigned y = 0; y < b.rows; ++y)
                for (int x = 0; x < (int(b.width) + 7) / 8; ++x) {
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02x", b.buffer[y * b.pitch + x]);
                    bits += hex;
                }
            char line[96];
            std::snprintf(line, sizeof line, "    %lu: [%ld, %d, %d, %u, %u, \"", cp, g->advance.x >> 6, g->bitmap_left,
                          g->bitmap_top, b.width, b.rows);
            out += line + bits + "\"],\n";
        }
        out += "  }},\n";
    }
    out += "];\n";
    std::FILE* f = std::fopen(argv[1], "w");
    // Closing counts as well, since buffered data may fail to reach the disk only then.
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f)) return 1;
    return 0;
}
