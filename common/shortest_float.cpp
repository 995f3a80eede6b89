#include "common/shortest_float.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace gs::fmt {
namespace {

// The digits are found by the method of Raffaello Giulietti ("The Schubfach way to render
// doubles", 2020), here for single precision. A normal float is v = c 2^q, with c of 24 bits.
// The reals that read back to v form the interval from halfway to the float below to halfway
// to the float above (half as wide below at a power of two), ends included when c is even.
// With k = floor(log10(2^q)) (floor(log10(3/4 2^q)) at a power of two) the interval, measured
// in units of 10^k, is between 1 and 10 wide, so it holds at least one integer and at most
// one multiple of 10:
//   - if a multiple of 10 lies in it, that is the shortest text (after its trailing zeros are
//     dropped: any shorter text would be a multiple of 10 in the interval as well);
//   - otherwise the shortest texts have as many digits as s = floor(v / 10^k), and are s or
//     s + 1, whichever lie in the interval, the nearer to v when both do.
// All comparisons are made on 4 v / 10^k and the two ends at the same scale, computed as
// 64 x 64-bit products with a 64-bit approximation of 10^-k from above (kPow10Scaled). Each is
// kept as its integer part with 31 fraction bits; the error of the approximation stays below
// the bits dropped, so a fraction of zero means an exact integer, and "rounding to odd" (the
// lowest bit set when the fraction is not zero) keeps every comparison with a multiple of 4
// exact.

// kPow10Scaled[e + 32] = floor(10^e 2^(62 - floor(log2(10^e)))), e = -32..46: 10^e scaled
// into [2^62, 2^63).
constexpr int kLowestPower = -32;
constexpr std::uint64_t kPow10Scaled[79] = {
    7482888383134222941u, 4676805239458889338u, 5846006549323611672u,
    7307508186654514591u, 9134385233318143238u, 5708990770823839524u,
    7136238463529799405u, 8920298079412249256u, 5575186299632655785u,
    6968982874540819731u, 8711228593176024664u, 5444517870735015415u,
    6805647338418769269u, 8507059173023461586u, 5316911983139663491u,
    6646139978924579364u, 8307674973655724205u, 5192296858534827628u,
    6490371073168534535u, 8112963841460668169u, 5070602400912917605u,
    6338253001141147007u, 7922816251426433759u, 4951760157141521099u,
    6189700196426901374u, 7737125245533626718u, 4835703278458516698u,
    6044629098073145873u, 7555786372591432341u, 4722366482869645213u,
    5902958103587056517u, 7378697629483820646u, 4611686018427387904u,
    5764607523034234880u, 7205759403792793600u, 9007199254740992000u,
    5629499534213120000u, 7036874417766400000u, 8796093022208000000u,
    5497558138880000000u, 6871947673600000000u, 8589934592000000000u,
    5368709120000000000u, 6710886400000000000u, 8388608000000000000u,
    5242880000000000000u, 6553600000000000000u, 8192000000000000000u,
    5120000000000000000u, 6400000000000000000u, 8000000000000000000u,
    5000000000000000000u, 6250000000000000000u, 7812500000000000000u,
    4882812500000000000u, 6103515625000000000u, 7629394531250000000u,
    4768371582031250000u, 5960464477539062500u, 7450580596923828125u,
    4656612873077392578u, 5820766091346740722u, 7275957614183425903u,
    9094947017729282379u, 5684341886080801486u, 7105427357601001858u,
    8881784197001252323u, 5551115123125782702u, 6938893903907228377u,
    8673617379884035472u, 5421010862427522170u, 6776263578034402712u,
    8470329472543003390u, 5293955920339377119u, 6617444900424221398u,
    8271806125530276748u, 5169878828456422967u, 6462348535570528709u,
    8077935669463160887u,
};

// floor(log10(2^q)), floor(log10(3/4 2^q)) and floor(log2(10^e)) for the exponents of floats.
int floor_log10_pow2(int q) { return static_cast<int>((static_cast<std::int64_t>(q) * 661971961083LL) >> 41); }
int floor_log10_three_quarters_pow2(int q) {
  return static_cast<int>((static_cast<std::int64_t>(q) * 661971961083LL - 274743187321LL) >> 41);
}
int floor_log2_pow10(int e) { return static_cast<int>((static_cast<std::int64_t>(e) * 913124641741LL) >> 38); }

// High 64 bits of the 128-bit product a b.
std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint64_t>((static_cast<Wide>(a) * b) >> 64);
#else
  const std::uint64_t a_low = a & 0xffffffffu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xffffffffu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xffffffffu) + (low_high & 0xffffffffu);
  return a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32);
#endif
}

// The scaled value g cp / 2^95 as its integer part, with the lowest bit set when the 31
// fraction bits kept are not all zero.
std::uint32_t round_to_odd(std::uint64_t g, std::uint64_t cp) {
  const std::uint64_t product = multiply_high(g, cp);
  const std::uint64_t integer = product >> 31;
  const std::uint64_t inexact = (product & 0x7fffffffu) != 0 ? 1 : 0;
  return static_cast<std::uint32_t>(integer | inexact);
}

// The shortest digits of a positive normal float given by its bits: value = digits 10^exponent.
void shortest_digits(std::uint32_t bits, std::uint32_t& digits, int& exponent) {
  const std::uint32_t fraction = bits & 0x7fffffu;
  const int biased = static_cast<int>(bits >> 23);
  const std::uint32_t c = (1u << 23) | fraction;
  const int q = biased - 150;
  const std::uint32_t excluded = c & 1;  // odd c: the ends do not read back to v
  const std::uint64_t cb = std::uint64_t{c} << 2;
  const std::uint64_t cb_right = cb + 2;
  std::uint64_t cb_left;
  int k;
  if (fraction != 0 || biased == 1) {
    cb_left = cb - 2;
    k = floor_log10_pow2(q);
  } else {
    cb_left = cb - 1;  // at a power of two the float below is half as far
    k = floor_log10_three_quarters_pow2(q);
  }
  const int shift = q + floor_log2_pow10(-k) + 33;
  const std::uint64_t g = kPow10Scaled[-k - kLowestPower] + 1;
  const std::uint32_t vb = round_to_odd(g, cb << shift);
  const std::uint32_t vb_left = round_to_odd(g, cb_left << shift);
  const std::uint32_t vb_right = round_to_odd(g, cb_right << shift);

  const std::uint32_t s = vb >> 2;
  std::uint32_t d;
  // The multiples of 10 around v (s has at least 7 digits for a normal float).
  const std::uint32_t lower10 = s / 10 * 10;
  const std::uint32_t upper10 = lower10 + 10;
  const bool lower10_in = vb_left + excluded <= lower10 << 2;
  const bool upper10_in = (upper10 << 2) + excluded <= vb_right;
  if (lower10_in != upper10_in) {
    d = lower10_in ? lower10 : upper10;
  } else {
    const std::uint32_t t = s + 1;
    const bool s_in = vb_left + excluded <= s << 2;
    const bool t_in = (t << 2) + excluded <= vb_right;
    if (s_in != t_in) {
      d = s_in ? s : t;
    } else {
      // Both: the nearer to v (4 v against 4 (s + 1/2)); a tie goes to the even one.
      const std::uint32_t middle = (s + t) << 1;
      d = (vb < middle || (vb == middle && (s & 1) == 0)) ? s : t;
    }
  }
  // Drop trailing zeros, up to 15 in four steps.
  int e = k;
  if (d % 100000000 == 0) {
    d /= 100000000;
    e += 8;
  }
  if (d % 10000 == 0) {
    d /= 10000;
    e += 4;
  }
  if (d % 100 == 0) {
    d /= 100;
    e += 2;
  }
  if (d % 10 == 0) {
    d /= 10;
    e += 1;
  }
  digits = d;
  exponent = e;
}

int decimal_length(std::uint64_t v) {
  int n = 1;
  while (v >= 100) {
    v /= 100;
    n += 2;
  }
  return v >= 10 ? n + 1 : n;
}

// Writes the n decimal digits of v at out, two at a time.
void write_digits(char* out, std::uint64_t v, int n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = out + n;
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    p -= 2;
    p[0] = kPairs[pair];
    p[1] = kPairs[pair + 1];
  }
  if (v >= 10) {
    p -= 2;
    p[0] = kPairs[static_cast<std::size_t>(v) * 2];
    p[1] = kPairs[static_cast<std::size_t>(v) * 2 + 1];
  } else {
    *--p = static_cast<char>('0' + v);
  }
}

}  // namespace

char* shortest_float_chars(char* out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t biased = (bits >> 23) & 0xffu;
  if (biased == 0 || biased == 0xffu) {
    // Zeros, subnormal values, infinities and NaNs: rare, left to the library.
    return std::to_chars(out, out + kShortestFloatChars, value).ptr;
  }
  if ((bits >> 31) != 0) {
    *out++ = '-';
    bits &= 0x7fffffffu;
  }
  std::uint32_t digits;
  int exponent;
  shortest_digits(bits, digits, exponent);
  const int n = decimal_length(digits);

  // Fixed notation when it is not longer than scientific notation (whose exponent has two
  // digits for every float).
  const int scientific_length = n + (n > 1 ? 1 : 0) + 4;
  int fixed_length;
  if (exponent >= 0) {
    fixed_length = n + exponent;
  } else if (n + exponent > 0) {
    fixed_length = n + 1;
  } else {
    fixed_length = 2 - exponent;
  }
  if (fixed_length <= scientific_length) {
    if (exponent > 0) {
      // An integer whose shortest digits would be followed by zeros: of the texts of that
      // length the exact value is the nearest (it has as many digits and is below 10^15).
      float magnitude;
      std::memcpy(&magnitude, &bits, sizeof magnitude);
      const auto exact = static_cast<std::uint64_t>(magnitude);
      const int length = decimal_length(exact);
      write_digits(out, exact, length);
      return out + length;
    }
    if (exponent == 0) {
      write_digits(out, digits, n);
      return out + n;
    }
    if (n + exponent > 0) {
      // ddd.dd: the digits, then the integer ones moved one place left to make room for the point.
      const int integer_digits = n + exponent;
      write_digits(out + 1, digits, n);
      std::memmove(out, out + 1, static_cast<std::size_t>(integer_digits));
      out[integer_digits] = '.';
      return out + n + 1;
    }
    // 0.000ddd
    *out++ = '0';
    *out++ = '.';
    for (int zeros = -exponent - n; zeros > 0; --zeros) *out++ = '0';
    write_digits(out, digits, n);
    return out + n;
  }

  // d.ddde+xx: the digits with the point after the first one.
  write_digits(out + 1, digits, n);
  out[0] = out[1];
  if (n > 1) {
    out[1] = '.';
    out += n + 1;
  } else {
    out += 1;
  }
  int scientific_exponent = exponent + n - 1;
  *out++ = 'e';
  if (scientific_exponent < 0) {
    *out++ = '-';
    scientific_exponent = -scientific_exponent;
  } else {
    *out++ = '+';
  }
  *out++ = static_cast<char>('0' + scientific_exponent / 10);
  *out++ = static_cast<char>('0' + scientific_exponent % 10);
  return out;
}

}  // namespace gs::fmt
