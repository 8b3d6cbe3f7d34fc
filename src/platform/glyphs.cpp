/*
 * Decodes UTF-8 one code point at a time, taking a single byte as itself for any malformed
 * sequence, and measures width by summing each decoded character's glyph advance.
 */
#include "platform/glyphs.h"

namespace zodavezo {

char32_t NextCodePoint(std::string_view text, size_t* pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  int extra = 0;  // continuation bytes the lead byte announces
  char32_t code = lead;
  // The leads C0, C1 and F5 to FF announce no continuation, so each returns as one Latin-1 byte.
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
  // Every continuation byte must lie inside the text, so an E2 lead in the second-to-last byte
  // fails.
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

int GlyphSource::TextWidth(std::string_view text, double points) const {
  int width = 0;
  for (size_t pos = 0; pos < text.size();)
    width += GlyphFor(NextCodePoint(text, &pos), points).advance;
  return width;
}

}  // namespace zodavezo
