/*
 * Turns the game's face into pixel glyphs and line metrics through FreeType. Open gets a FaceFile
 * from face_lookup and keeps the FreeType library and face in one Face holder. Each size in points
 * becomes a 26.6 key, and UseSize changes the face's current size only when that key changes.
 * MetricsFor and GlyphFor look in their caches first; otherwise they set the size, ask FreeType
 * and store the answer, failures included. They return references into unordered_maps, which stay
 * valid as later entries are added.
 */
#include "text/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <utility>

#include "rules/numbers.h"

namespace zodavezo {

namespace {

constexpr FT_UInt kDotsPerInch = 96;  // how the window turns points into pixels
constexpr double kSubpixels = 64;     // FreeType's 26.6 fixed point: 64ths of a unit
constexpr char32_t kReplacement = 0xFFFD;

// A 26.6 length in whole pixels, halves rounded up.
int RoundPixels(FT_Long value) { return static_cast<int>((value + 32) >> 6); }

// A 26.6 length in whole pixels, any fraction rounded up.
int CeilPixels(FT_Long value) { return static_cast<int>((value + 63) >> 6); }

// The size in 26.6 points that FreeType is given for `points`.
int32_t SizeKey(double points) { return static_cast<int32_t>(RoundToInt(points * kSubpixels)); }

// The size fills the high 32 bits and the code point the low ones, so no two pairs share a key: 9
// points is SizeKey 576 (0x240), and with 'A' the key is 0x0000024000000041.
uint64_t GlyphKey(int32_t size, char32_t code) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | code;
}

// Copies FreeType's rendered bitmap into a glyph, as 0..255 coverage.
void CopyBitmap(const FT_Bitmap& bitmap, Glyph* glyph) {
  glyph->width = static_cast<int>(bitmap.width);
  glyph->rows = static_cast<int>(bitmap.rows);
  glyph->coverage.assign(static_cast<size_t>(glyph->width) * glyph->rows, 0);
  for (int row = 0; row < glyph->rows; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* target = glyph->coverage.data() + static_cast<size_t>(row) * glyph->width;
    for (int column = 0; column < glyph->width; ++column) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // A monochrome bitmap packs eight pixels into a byte, with the leftmost pixel in the top
        // bit: column 10 reads byte 1 under the mask 0x80 >> 2 = 0x20, and comes out as full
        // coverage or none.
        target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
      } else {
        target[column] = source[column];
      }
    }
  }
}

}  // namespace

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face is released before the library that owns it; a failed Open also destroys this holder,
  // so either handle may still be null here.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

std::unique_ptr<Font> Font::Open(std::string* error) {
  FaceFile file;
  if (!FindGameFace(&file, error)) return nullptr;
  return Open(file, error);
}

std::unique_ptr<Font> Font::Open(const FaceFile& file, std::string* error) {
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    *error = UnusableFaceMessage("FreeType could not be started");
    return nullptr;
  }
  // FreeType reads a memory face from those bytes where they lie, which is why FaceFile's bytes
  // must live as long as the program.
  const FT_Error opened =
      file.bytes != nullptr
          ? FT_New_Memory_Face(face->library, file.bytes, static_cast<FT_Long>(file.size),
                               file.index, &face->face)
          : FT_New_Face(face->library, file.path.c_str(), file.index, &face->face);
  if (opened != 0 || !FT_IS_SCALABLE(face->face)) {
    const std::string name = file.bytes != nullptr ? "built in" : file.path;
    *error = UnusableFaceMessage("the face " + name + " cannot be read");
    return nullptr;
  }
  std::string family = file.family;
  if (family.empty() && face->face->family_name != nullptr) family = face->face->family_name;
  return std::unique_ptr<Font>(new Font(std::move(face), std::move(family)));
}

Font::Font(std::unique_ptr<Face> face, std::string family_name)
    : face_(std::move(face)), family_name_(std::move(family_name)) {}

Font::~Font() = default;

bool Font::UseSize(int32_t size) const {
  // A size set on the shared face stays set, so repeated requests at one size skip
  // FT_Set_Char_Size, where a width of 0 means the same as the height. A failure resets
  // active_size_ to -1, so the next call tries again.
  if (size == active_size_) return true;
  if (size <= 0 || FT_Set_Char_Size(face_->face, 0, size, kDotsPerInch, kDotsPerInch) != 0) {
    active_size_ = -1;
    return false;
  }
  active_size_ = size;
  return true;
}

// Ascent and descent come from the OS/2 table's Windows values, which span
// every glyph and include the internal leading: that is how Windows measures
// a line. Faces without that table fall back to FreeType's own line metrics.
const Font::LineMetrics& Font::MetricsFor(double points) const {
  const int32_t size = SizeKey(points);
  auto found = line_metrics_.find(size);
  if (found != line_metrics_.end()) return found->second;
  LineMetrics metrics;
  if (UseSize(size)) {
    const FT_Size_Metrics& scaled = face_->face->size->metrics;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_->face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
      // The Windows ascent and descent are in font units; FT_MulFix with y_scale turns them into
      // 26.6 pixels, which are then rounded: 800 (12.5 px) becomes 13.
      metrics.ascent = RoundPixels(FT_MulFix(os2->usWinAscent, scaled.y_scale));
      metrics.descent = RoundPixels(FT_MulFix(os2->usWinDescent, scaled.y_scale));
    } else {
      metrics.ascent = CeilPixels(scaled.ascender);
      metrics.descent = CeilPixels(-scaled.descender);
    }
  }
  // Zero metrics are stored when the size cannot be set, so that size is not asked for again.
  return line_metrics_.emplace(size, metrics).first->second;
}

const Glyph& Font::GlyphFor(char32_t code, double points) const {
  const int32_t size = SizeKey(points);
  const uint64_t key = GlyphKey(size, code);
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  if (UseSize(size)) {
    FT_UInt index = FT_Get_Char_Index(face_->face, code);
    // Index 0 means the face lacks the character, so U+FFFD is drawn instead; if that is missing
    // too, the index stays 0 and FreeType loads glyph 0.
    if (index == 0) index = FT_Get_Char_Index(face_->face, kReplacement);
    if (FT_Load_Glyph(face_->face, index, FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot slot = face_->face->glyph;
      glyph.advance = RoundPixels(slot->advance.x);
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      CopyBitmap(slot->bitmap, &glyph);
    }
  }
  return glyphs_.emplace(key, std::move(glyph)).first->second;
}

int Font::LineHeight(double points) const {
  const LineMetrics& metrics = MetricsFor(points);
  return metrics.ascent + metrics.descent;
}

int Font::Ascent(double points) const { return MetricsFor(points).ascent; }

}  // namespace zodavezo
