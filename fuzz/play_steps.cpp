/*
 * Decodes fuzzer bytes into a seed, a start clock and a list of steps, and encodes such inputs
 * back to bytes. A ByteReader walks the input once, refusing any read that would run past the end.
 * DecodePlay reads the header, then loops over a kind byte and the operands ReadOperands asks for
 * that kind. EncodePlay writes the same layout, mapping keys and frame counts back to operand
 * bytes.
 */
#include "play_steps.h"

#include <array>

#include "platform/platform.h"

namespace zodavezo {
namespace {

constexpr std::array<int, 4> kPolledKeys = {vk::kLeft, vk::kRight, vk::kUp, vk::kSpace};

// Reads the input front to back; every read past the end fails.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Done() const { return at_ >= size_; }

  bool Byte(uint8_t* value) {
    if (at_ + 1 > size_) return false;
    *value = data_[at_++];
    return true;
  }

  bool Word16(uint16_t* value) {
    uint8_t low = 0;
    uint8_t high = 0;
    // Checked up front, so the two Byte calls below always succeed and their results can be
    // ignored.
    if (at_ + 2 > size_) return false;
    Byte(&low);
    Byte(&high);
    *value = static_cast<uint16_t>(low | (high << 8));
    return true;
  }

  bool Word32(uint32_t* value) {
    if (at_ + 4 > size_) return false;
    uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8) word |= uint32_t{data_[at_++]} << shift;
    *value = word;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

bool ReadOperands(ByteReader& reader, Step* step) {
  uint8_t byte = 0;
  uint16_t word = 0;
  switch (step->kind) {
    case StepKind::kHold:
    case StepKind::kRelease:
    case StepKind::kTap:
      if (!reader.Byte(&byte)) return false;
      step->key = PolledKeyCode(byte);
      return true;
    case StepKind::kPress:
      if (!reader.Byte(&byte)) return false;
      step->key = byte;
      return true;
    case StepKind::kWork:
      if (!reader.Word16(&word)) return false;
      step->work = word;
      return true;
    case StepKind::kFrames:
      if (!reader.Word16(&word)) return false;
      // Any 16-bit value lands in 1 to 1024: 0 gives 1, 1023 gives 1024, and 1024 gives 1 again.
      step->frames = 1 + word % kMaxFramesPerStep;
      return true;
    case StepKind::kClose:
    case StepKind::kDraw:
      return true;
  }
  // Reached only for a kind outside the enum, which DecodePlay's modulo rules out.
  return false;
}

void PutWord16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutWord32(std::vector<uint8_t>& out, uint32_t value) {
  PutWord16(out, value & 0xFFFF);
  PutWord16(out, value >> 16);
}

uint8_t PolledKeyOperand(int key_code) {
  for (size_t i = 0; i < kPolledKeys.size(); ++i) {
    if (kPolledKeys[i] == key_code) return static_cast<uint8_t>(i);
  }
  // A key outside the four is written as operand 0, so it reads back as left rather than as
  // itself.
  return 0;
}

}  // namespace

// The modulo lets any byte pick a key: operand 5 gives index 1, right.
int PolledKeyCode(uint8_t operand) { return kPolledKeys[operand % kPolledKeys.size()]; }

PlayInput DecodePlay(const uint8_t* data, size_t size) {
  PlayInput input;
  ByteReader reader(data, size);
  if (!reader.Word32(&input.seed) || !reader.Word32(&input.clock_ms)) {
    // A header cut after the seed would leave the seed read, so the whole input is reset.
    input = PlayInput{};  // the header cut short: a default run with no steps
    return input;
  }
  while (!reader.Done()) {
    uint8_t kind = 0;
    reader.Byte(&kind);
    Step step;
    step.kind = static_cast<StepKind>(kind % kStepKinds);
    // A step whose operands run past the end is dropped, and decoding stops there.
    if (!ReadOperands(reader, &step)) break;
    input.steps.push_back(step);
  }
  return input;
}

std::vector<uint8_t> EncodePlay(const PlayInput& input) {
  std::vector<uint8_t> out;
  PutWord32(out, input.seed);
  PutWord32(out, input.clock_ms);
  for (const Step& step : input.steps) {
    out.push_back(static_cast<uint8_t>(step.kind));
    switch (step.kind) {
      case StepKind::kHold:
      case StepKind::kRelease:
      case StepKind::kTap:
        out.push_back(PolledKeyOperand(step.key));
        break;
      case StepKind::kPress:
        out.push_back(static_cast<uint8_t>(step.key));
        break;
      case StepKind::kWork:
        PutWord16(out, step.work);
        break;
      case StepKind::kFrames:
        // Writes frames − 1, undoing the decoder's 1 + value: 1024 frames is written as 1023.
        PutWord16(out, static_cast<uint32_t>(step.frames - 1));
        break;
      case StepKind::kClose:
      case StepKind::kDraw:
        break;
    }
  }
  return out;
}

}  // namespace zodavezo
