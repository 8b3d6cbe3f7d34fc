#include "text/freetype_font.h"

#include <fontconfig/fontconfig.h>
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

uint64_t GlyphKey(int32_t size, char32_t code) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | code;
}

std::string MissingFaceMessage(const std::string& detail) {
  return "Zodavezo cannot find a font to draw its text (" + detail +
         "). Install the Debian package fonts-liberation2 "
         "(sudo apt-get install fonts-liberation2) and start the game again.";
}

// A face file chosen by fontconfig.
struct FaceFile {
  std::string path;
  int index = 0;
  std::string family;
};

// Asks fontconfig for the best installed match of the family list, in a
// configuration of its own so nothing is left in fontconfig's globals.
bool FindFaceFile(FaceFile* found, std::string* error) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    *error = MissingFaceMessage("fontconfig could not be set up");
    return false;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(Font::kFamilies));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* file = nullptr;
  bool ok = match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    found->path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found->index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      found->family = reinterpret_cast<const char*>(family);
    }
  } else {
    *error = MissingFaceMessage(std::string("no face matches \"") + Font::kFamilies + "\"");
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return ok;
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
        target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
      } else {
        target[column] = source[column];
      }
    }
  }
}

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t* pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  int extra = 0;  // continuation bytes the lead byte announces
  char32_t code = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
  }
  bool well_formed = extra > 0 && *pos + extra < text.size();
  for (int i = 1; well_formed && i <= extra; ++i) {
    well_formed = (byte(*pos + i) & 0xC0) == 0x80;
    code = (code << 6) | (byte(*pos + i) & 0x3F);
  }
  if (!well_formed) {
    ++*pos;
    return lead;
  }
  *pos += extra + 1;
  return code;
}

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

std::unique_ptr<Font> Font::Open(std::string* error) {
  FaceFile file;
  if (!FindFaceFile(&file, error)) return nullptr;
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    *error = MissingFaceMessage("FreeType could not be started");
    return nullptr;
  }
  if (FT_New_Face(face->library, file.path.c_str(), file.index, &face->face) != 0 ||
      !FT_IS_SCALABLE(face->face)) {
    *error = MissingFaceMessage("the face " + file.path + " cannot be read");
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(std::move(face), std::move(file.family)));
}

Font::Font(std::unique_ptr<Face> face, std::string family_name)
    : face_(std::move(face)), family_name_(std::move(family_name)) {}

Font::~Font() = default;

bool Font::UseSize(int32_t size) const {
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
      metrics.ascent = RoundPixels(FT_MulFix(os2->usWinAscent, scaled.y_scale));
      metrics.descent = RoundPixels(FT_MulFix(os2->usWinDescent, scaled.y_scale));
    } else {
      metrics.ascent = CeilPixels(scaled.ascender);
      metrics.descent = CeilPixels(-scaled.descender);
    }
  }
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

int Font::TextWidth(std::string_view text, double points) const {
  int width = 0;
  for (size_t pos = 0; pos < text.size();)
    width += GlyphFor(NextCodePoint(text, &pos), points).advance;
  return width;
}

int Font::TextHeight(std::string_view, double points) const {
  const LineMetrics& metrics = MetricsFor(points);
  return metrics.ascent + metrics.descent;
}

int Font::Ascent(double points) const { return MetricsFor(points).ascent; }

}  // namespace zodavezo
