// Small signal measurements for the audio tests: the magnitude spectrum of
// a Hann-windowed stretch, its strongest frequency, RMS, and a fingerprint
// of the exact sample bits.
#pragma once

#include <bit>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zor::test {

// Magnitudes of bins 0..n/2 of n samples from `first` (n a power of two).
inline std::vector<double> spectrum(const float* first, std::size_t n) {
  std::vector<std::complex<double>> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    x[i] = first[i] * w;
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto a = x[i + k], b = x[i + k + len / 2] * w;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> mags(n / 2 + 1);
  for (std::size_t k = 0; k < mags.size(); ++k) mags[k] = std::abs(x[k]);
  return mags;
}

// The frequency in Hz of the strongest bin above DC.
inline double strongestFrequency(const float* first, std::size_t n, double rate = 44100) {
  const std::vector<double> mags = spectrum(first, n);
  std::size_t best = 1;
  for (std::size_t k = 2; k < mags.size(); ++k)
    if (mags[k] > mags[best]) best = k;
  return static_cast<double>(best) * rate / static_cast<double>(n);
}

inline double rms(const float* first, std::size_t n, std::size_t stride = 1) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(first[i * stride]) * first[i * stride];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// FNV-1a over the bits of every sample: golden sounds change when a noise
// draw moves or this platform's libm rounds differently.
inline std::uint64_t fingerprint(const std::vector<float>& v) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (float x : v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFFu)) * 0x100000001b3ULL;
  }
  return h;
}

}  // namespace zor::test
