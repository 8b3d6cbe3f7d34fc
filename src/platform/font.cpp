/*
 * Open always succeeds and leaves `error` untouched; text measures 8 pixels per byte and 16 per
 * line, at any size.
 */
#include "platform/font.h"

namespace zodavezo {

std::unique_ptr<Font> Font::Open(std::string*) { return std::make_unique<Font>(); }
int Font::TextWidth(std::string_view text, double) const { return static_cast<int>(text.size()) * 8; }
int Font::TextHeight(std::string_view, double) const { return 16; }

}  // namespace zodavezo
