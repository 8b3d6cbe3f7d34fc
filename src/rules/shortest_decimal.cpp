#include "rules/shortest_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "rules/bit_copy.h"

// The digits come from the free-format algorithm of Steele & White as Burger
// & Dybvig state it, in exact integer arithmetic: generate digits of the
// value until the digits so far, or the next one up, lie strictly inside the
// interval of decimals that read back as the value (its bounds count too when
// the binary mantissa is even, since reading rounds ties to even). That
// gives the fewest digits, and of those the nearest to the value, a tie going
// to the even digit: what Ryu, and so std::to_chars, gives.

namespace zodavezo {
namespace {

// A non-negative whole number of up to kWords 32-bit words, enough for a
// double's scaled value: about 2^1130 for the smallest subnormal.
class Whole {
 public:
  explicit Whole(uint64_t value) {
    words_[0] = static_cast<uint32_t>(value);
    words_[1] = static_cast<uint32_t>(value >> 32);
    used_ = words_[1] != 0 ? 2 : (words_[0] != 0 ? 1 : 0);
  }

  void MultiplyBy(uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const uint64_t product = uint64_t{words_[i]} * factor + carry;
      words_[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_[used_++] = static_cast<uint32_t>(carry);
  }

  void MultiplyByPowerOfTen(int exponent) {
    constexpr uint32_t kBillion = 1000000000;
    constexpr std::array<uint32_t, 9> kSmall = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
    for (; exponent >= 9; exponent -= 9) MultiplyBy(kBillion);
    if (exponent > 0) MultiplyBy(kSmall[static_cast<size_t>(exponent)]);
  }

  void ShiftLeft(int bits) {
    if (used_ == 0) return;
    const int words = bits / 32;
    const int rest = bits % 32;
    if (rest != 0) {
      uint32_t carry = 0;
      for (int i = 0; i < used_; ++i) {
        const uint32_t word = words_[i];
        words_[i] = (word << rest) | carry;
        carry = word >> (32 - rest);
      }
      if (carry != 0) words_[used_++] = carry;
    }
    if (words != 0) {
      std::copy_backward(words_.begin(), words_.begin() + used_, words_.begin() + used_ + words);
      std::fill(words_.begin(), words_.begin() + words, 0u);
      used_ += words;
    }
  }

  void Add(const Whole& other) {
    uint64_t carry = 0;
    const int longest = std::max(used_, other.used_);
    for (int i = 0; i < longest; ++i) {
      const uint64_t sum = uint64_t{At(i)} + other.At(i) + carry;
      words_[i] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
    used_ = longest;
    if (carry != 0) words_[used_++] = static_cast<uint32_t>(carry);
  }

  // Divides by `divisor` and returns the remainder.
  uint32_t DivideBy(uint32_t divisor) {
    uint64_t remainder = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      const uint64_t part = (remainder << 32) | words_[i];
      words_[i] = static_cast<uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (used_ > 0 && words_[used_ - 1] == 0) --used_;
    return static_cast<uint32_t>(remainder);
  }

  bool IsZero() const { return used_ == 0; }

  // Subtracts other * factor; only for other * factor <= *this.
  void SubtractMultiple(const Whole& other, uint32_t factor) {
    uint64_t carry = 0;
    int64_t borrow = 0;
    for (int i = 0; i < used_; ++i) {
      const uint64_t product = uint64_t{other.At(i)} * factor + carry;
      carry = product >> 32;
      const int64_t difference = int64_t{words_[i]} - static_cast<uint32_t>(product) - borrow;
      borrow = difference < 0 ? 1 : 0;
      words_[i] = static_cast<uint32_t>(difference + (borrow << 32));
    }
    while (used_ > 0 && words_[used_ - 1] == 0) --used_;
  }

  // The quotient by `divisor` when it is below 10, found from the top words
  // at most one too small, then put right.
  int SmallQuotient(const Whole& divisor) {
    const int top = divisor.used_ - 1;
    constexpr double kWord = 4294967296.0;
    const double self = (static_cast<double>(At(top + 1)) * kWord + At(top)) * kWord + At(top - 1);
    const double other = static_cast<double>(divisor.At(top)) * kWord + divisor.At(top - 1) + 1.0;
    int quotient = std::max(static_cast<int>(self / kWord / other) - 1, 0);
    if (quotient > 0) SubtractMultiple(divisor, static_cast<uint32_t>(quotient));
    while (Compare(*this, divisor) >= 0) {
      SubtractMultiple(divisor, 1);
      ++quotient;
    }
    return quotient;
  }

  friend int Compare(const Whole& a, const Whole& b) {
    if (a.used_ != b.used_) return a.used_ < b.used_ ? -1 : 1;
    for (int i = a.used_ - 1; i >= 0; --i) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

  // Compares a + b with c.
  friend int CompareSum(const Whole& a, const Whole& b, const Whole& c) {
    Whole sum = a;
    sum.Add(b);
    return Compare(sum, c);
  }

 private:
  static constexpr int kWords = 40;

  uint32_t At(int i) const { return i >= 0 && i < used_ ? words_[i] : 0; }

  std::array<uint32_t, kWords> words_{};
  int used_ = 0;
};

// A finite, non-zero value as mantissa * 2^exponent.
struct Binary {
  uint64_t mantissa;
  int exponent;
  bool lower_gap_halved;  // a power of two: the next value down is nearer
};

template <typename Real, typename Bits, int kMantissaBits, int kExponentBits>
Binary Decompose(Real value) {
  const Bits bits = BitCopy<Bits>(value);
  constexpr int kBias = (1 << (kExponentBits - 1)) - 1 + kMantissaBits;
  const Bits fraction = bits & ((Bits{1} << kMantissaBits) - 1);
  const int biased = static_cast<int>((bits >> kMantissaBits) & ((Bits{1} << kExponentBits) - 1));
  if (biased == 0) return {fraction, 1 - kBias, false};
  return {fraction | (Bits{1} << kMantissaBits), biased - kBias, fraction == 0 && biased > 1};
}

struct Digits {
  std::array<char, 20> text;
  int count;
  int exponent;  // the value is 0.<text> * 10^exponent
};

Digits ShortestDigits(const Binary& binary) {
  // The value is r / s; the decimals that read back as it lie between
  // (r - m_low) / s and (r + m_high) / s.
  // The two gaps are the same but below a power of two, where m_low is
  // half of m_high and takes work of its own.
  Whole r(binary.mantissa);
  Whole s(1);
  Whole m_high(1);
  Whole halved_low(1);
  const bool halved = binary.lower_gap_halved;
  Whole& m_low = halved ? halved_low : m_high;
  const int halving = halved ? 1 : 0;
  r.ShiftLeft(1 + halving);
  s.ShiftLeft(1 + halving);
  m_high.ShiftLeft(halving);
  if (binary.exponent >= 0) {
    r.ShiftLeft(binary.exponent);
    m_high.ShiftLeft(binary.exponent);
    if (halved) m_low.ShiftLeft(binary.exponent);
  } else {
    s.ShiftLeft(-binary.exponent);
  }
  const bool bounds_read_back = binary.mantissa % 2 == 0;

  // An estimate of the decimal exponent from the binary one, at most one
  // too small; the loop below puts it right.
  const int bit_length = std::bit_width(binary.mantissa);
  int exponent =
      static_cast<int>(std::ceil((binary.exponent + bit_length - 1) * 0.30102999566398114 - 1e-10));
  if (exponent >= 0) {
    s.MultiplyByPowerOfTen(exponent);
  } else {
    r.MultiplyByPowerOfTen(-exponent);
    m_high.MultiplyByPowerOfTen(-exponent);
    if (halved) m_low.MultiplyByPowerOfTen(-exponent);
  }
  for (;;) {
    const int high = CompareSum(r, m_high, s);
    if (high < 0 || (high == 0 && !bounds_read_back)) break;
    s.MultiplyBy(10);
    ++exponent;
  }

  Digits digits{{}, 0, exponent};
  for (;;) {
    r.MultiplyBy(10);
    m_high.MultiplyBy(10);
    if (halved) m_low.MultiplyBy(10);
    const int digit = r.SmallQuotient(s);
    const int low = Compare(r, m_low);
    const int high = CompareSum(r, m_high, s);
    const bool down_reads_back = low < 0 || (low == 0 && bounds_read_back);
    const bool up_reads_back = high > 0 || (high == 0 && bounds_read_back);
    if (down_reads_back || up_reads_back) {
      bool up = up_reads_back;
      if (down_reads_back && up_reads_back) {
        Whole twice = r;
        twice.ShiftLeft(1);
        const int half = Compare(twice, s);
        up = half > 0 || (half == 0 && digit % 2 == 1);
      }
      digits.text[static_cast<size_t>(digits.count++)] =
          static_cast<char>('0' + digit + (up ? 1 : 0));
      return digits;
    }
    digits.text[static_cast<size_t>(digits.count++)] = static_cast<char>('0' + digit);
  }
}

char* Copy(char* out, const char* first, int count) { return std::copy(first, first + count, out); }

char* Zeros(char* out, int count) { return std::fill_n(out, count, '0'); }

// d.ddde+XX, the exponent of at least two digits.
char* Scientific(char* out, const Digits& digits) {
  *out++ = digits.text[0];
  if (digits.count > 1) {
    *out++ = '.';
    out = Copy(out, digits.text.data() + 1, digits.count - 1);
  }
  int exponent = digits.exponent - 1;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  exponent = std::abs(exponent);
  if (exponent >= 100) *out++ = static_cast<char>('0' + exponent / 100);
  *out++ = static_cast<char>('0' + exponent / 10 % 10);
  *out++ = static_cast<char>('0' + exponent % 10);
  return out;
}

// A whole number beyond its shortest digits is written exactly, digit for
// digit, as std::to_chars does (2^60 is "1152921504606846976", not
// "1152921504606847000"): the same count of digits as the shortest.
char* ExactWhole(char* out, const Binary& binary) {
  // A whole number with a negative binary exponent has that many zero bits
  // at the bottom of its mantissa.
  Whole value(binary.exponent < 0 ? binary.mantissa >> -binary.exponent : binary.mantissa);
  if (binary.exponent > 0) value.ShiftLeft(binary.exponent);
  std::array<char, kShortestDecimalChars> reversed{};
  size_t count = 0;
  while (!value.IsZero()) reversed[count++] = static_cast<char>('0' + value.DivideBy(10));
  return std::reverse_copy(reversed.begin(), reversed.begin() + static_cast<std::ptrdiff_t>(count),
                           out);
}

char* Fixed(char* out, const Digits& digits, const Binary& binary) {
  const int whole = digits.exponent;  // digits before the point
  if (whole <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = Zeros(out, -whole);
    return Copy(out, digits.text.data(), digits.count);
  }
  if (digits.count < whole) return ExactWhole(out, binary);
  if (digits.count == whole) return Copy(out, digits.text.data(), digits.count);
  out = Copy(out, digits.text.data(), whole);
  *out++ = '.';
  return Copy(out, digits.text.data() + whole, digits.count - whole);
}

int FixedLength(const Digits& digits) {
  const int whole = digits.exponent;
  if (whole <= 0) return 2 - whole + digits.count;
  if (digits.count <= whole) return whole;
  return digits.count + 1;
}

int ScientificLength(const Digits& digits) {
  const int exponent = std::abs(digits.exponent - 1);
  return digits.count + (digits.count > 1 ? 1 : 0) + (exponent >= 100 ? 5 : 4);
}

template <typename Real>
char* Format(char* out, Real value, const Binary& binary) {
  if (std::signbit(value)) *out++ = '-';
  if (std::isnan(value)) return Copy(out, "nan", 3);
  if (std::isinf(value)) return Copy(out, "inf", 3);
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  const Digits digits = ShortestDigits(binary);
  return FixedLength(digits) <= ScientificLength(digits) ? Fixed(out, digits, binary)
                                                         : Scientific(out, digits);
}

}  // namespace

char* FormatShortest(char* out, double value) {
  return Format(out, value, Decompose<double, uint64_t, 52, 11>(value));
}

char* FormatShortest(char* out, float value) {
  return Format(out, value, Decompose<float, uint32_t, 23, 8>(value));
}

}  // namespace zodavezo
