/*
 * Formats game state as one-line JSON objects and buffers them for a stream. The Append helpers
 * write every key and value in a fixed order into a std::string, and AppendKey puts a comma before
 * every key except a line's first. Numbers go through to_chars or WriteShortest, so each system
 * yields the same bytes. TraceWriter appends whole lines to its buffer, writes the buffer out once
 * it reaches flush_bytes_, and remembers the first failed write or flush.
 */
#include "trace/trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "rules/number_text.h"

namespace zodavezo {
namespace {

// Enough for any shortest double ("-2.2250738585072014e-308" is 24 chars).
constexpr size_t kNumberChars = 32;

// An int64_t needs at most 20 characters, a minus sign and 19 digits, so to_chars cannot run out
// of room here.
void AppendNumber(std::string& out, int64_t value) {
  char digits[kNumberChars];
  const std::to_chars_result result = std::to_chars(digits, digits + kNumberChars, value);
  out.append(digits, result.ptr);
}

// Every system's trace must be the same bytes: WriteShortest is to_chars,
// or the same text where the library has no floating-point to_chars.
template <typename Real>
void AppendShortest(std::string& out, Real value) {
  static_assert(kShortestDecimalChars <= kNumberChars);
  char digits[kNumberChars];
  out.append(digits, WriteShortest(digits, value));
}

template <typename Real>
void AppendReal(std::string& out, Real value) {
  if (std::isnan(value)) {
    out += "\"nan\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"inf\"" : "\"-inf\"";
  } else {
    AppendShortest(out, value);
  }
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Appends `"name":` after a comma, or after nothing when it is the first key.
void AppendKey(std::string& out, std::string_view name, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void AppendShip(std::string& out, const Ship& ship) {
  // x is the object's first key, so no comma comes before it; the caller writes the braces around
  // the object.
  AppendKey(out, "x", true);
  AppendFloat32(out, ship.x);
  AppendKey(out, "y");
  AppendFloat32(out, ship.y);
  AppendKey(out, "vx");
  AppendFloat32(out, ship.vx);
  AppendKey(out, "vy");
  AppendFloat32(out, ship.vy);
  AppendKey(out, "angle");
  AppendFloat64(out, ship.angle);
}

void AppendSphere(std::string& out, const Sphere& sphere) {
  AppendKey(out, "x", true);
  AppendFloat32(out, sphere.x);
  AppendKey(out, "y");
  AppendFloat32(out, sphere.y);
  AppendKey(out, "vx");
  AppendFloat32(out, sphere.vx);
  AppendKey(out, "vy");
  AppendFloat32(out, sphere.vy);
  AppendKey(out, "dir");
  AppendFloat64(out, sphere.dir);
  AppendKey(out, "size");
  AppendWhole(out, sphere.size);
  AppendKey(out, "sType");
  AppendWhole(out, sphere.sType);
  AppendKey(out, "life");
  AppendFloat64(out, sphere.life);
  AppendKey(out, "active");
  AppendBool(out, sphere.active);
}

// These keys follow clock in the state line, so even the first of them takes a comma.
void AppendFlags(std::string& out, const GameState& game) {
  AppendKey(out, "running");
  AppendBool(out, game.running);
  AppendKey(out, "paused");
  AppendBool(out, game.paused);
  AppendKey(out, "inMenu");
  AppendBool(out, game.inMenu);
  AppendKey(out, "aimLine");
  AppendBool(out, game.aimLine);
  AppendKey(out, "thrusting");
  AppendBool(out, game.thrusting);
  AppendKey(out, "menuIndex");
  AppendWhole(out, game.menuIndex);
}

void AppendPacing(std::string& out, const Pacing& pacing) {
  AppendKey(out, "sleepMs");
  AppendWhole(out, pacing.sleepMs);
  AppendKey(out, "frameCount");
  AppendWhole(out, pacing.frameCount);
  AppendKey(out, "frameTime");
  AppendFloat64(out, pacing.frameTime);
  AppendKey(out, "lastFrameTime");
  AppendFloat64(out, pacing.lastFrameTime);
  AppendKey(out, "nextTallyTime");
  AppendFloat64(out, pacing.nextTallyTime);
  AppendKey(out, "menuDueTime");
  AppendFloat64(out, pacing.menuDueTime);
}

void AppendSpheres(std::string& out, const GameState& game) {
  AppendKey(out, "sphereTop");
  AppendWhole(out, game.sphereTop);
  AppendKey(out, "spheres");
  out += '[';
  // Every entry 0 to sphereTop, free ones included; never past the pool's
  // end, whatever sphereTop claims.
  const int64_t count =
      std::min<int64_t>(int64_t{game.sphereTop} + 1, static_cast<int64_t>(game.spheres.size()));
  // sphereTop is widened before 1 is added, so the bound cannot overflow. A sphereTop of -1 gives
  // a count of 0 and "spheres":[], and a sphereTop of 200 over a 100-entry pool gives 100 entries.
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += '{';
    AppendSphere(out, game.spheres[static_cast<size_t>(i)]);
    out += '}';
  }
  out += ']';
}

}  // namespace

void AppendFloat32(std::string& out, float value) { AppendReal(out, value); }

void AppendFloat64(std::string& out, double value) { AppendReal(out, value); }

void AppendWhole(std::string& out, int64_t value) { AppendNumber(out, value); }

// Keys come in one order: pass, phase and clock, then the flags, pacing, the ship and the spheres.
// Equal states therefore give equal bytes.
void AppendStateLine(std::string& out, int64_t pass, std::string_view phase, double clock,
                     const GameState& game, const Pacing& pacing) {
  out += '{';
  AppendKey(out, "pass", true);
  AppendWhole(out, pass);
  AppendKey(out, "phase");
  out += '"';
  out += phase;
  out += '"';
  AppendKey(out, "clock");
  AppendFloat64(out, clock);
  AppendFlags(out, game);
  AppendPacing(out, pacing);
  AppendKey(out, "nextShotTime");
  AppendFloat64(out, game.nextShotTime);
  AppendKey(out, "fuel");
  AppendFloat64(out, game.fuel);
  AppendKey(out, "gunEnergy");
  AppendFloat64(out, game.gunEnergy);
  AppendKey(out, "ship");
  out += '{';
  AppendShip(out, game.ship);
  out += '}';
  AppendSpheres(out, game);
  out += "}\n";
}

void AppendQuitLine(std::string& out, int64_t pass) {
  out += "{\"quit\":true,\"pass\":";
  AppendWhole(out, pass);
  out += "}\n";
}

void TraceWriter::WriteState(int64_t pass, std::string_view phase, double clock,
                             const GameState& game, const Pacing& pacing) {
  AppendStateLine(buffer_, pass, phase, clock, game, pacing);
  FlushWhenFull();
}

void TraceWriter::WriteQuit(int64_t pass) {
  AppendQuitLine(buffer_, pass);
  FlushWhenFull();
}

void TraceWriter::FlushWhenFull() {
  // With flush_bytes_ 0 every line is flushed, since any size is at least 0. With kBlockBytes the
  // buffer is written once it reaches 1 MiB, so it grows past that by at most one line.
  if (buffer_.size() >= flush_bytes_) Flush();
}

bool TraceWriter::Flush() {
  // After a failure nothing more is written, yet the buffer is still cleared, so later lines do
  // not pile up in memory.
  if (!buffer_.empty() && !failed_) {
    failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size();
  }
  buffer_.clear();
  // fflush runs even when the buffer was empty, pushing out whatever the stream itself holds; it
  // is skipped once a write has failed.
  if (!failed_) failed_ = std::fflush(stream_) != 0;
  return !failed_;
}

}  // namespace zodavezo
