#pragma once
// Arrays numbered from 1, as the program's records number their entries.
// Every access is checked against the capacity: an index outside it is a
// programming error and throws instead of touching memory past the array.
#include <array>
#include <stdexcept>
#include <string>

namespace kw {

template <class T, int N>
class Arr1 {
 public:
  T& operator()(int i) { return a_[check(i)]; }
  const T& operator()(int i) const { return a_[check(i)]; }
  static constexpr int size() { return N; }
  void fill(const T& v) { a_.fill(v); }

 private:
  static std::size_t check(int i) {
    if (i < 1 || i > N)
      throw std::out_of_range("index " + std::to_string(i) + " outside 1.." + std::to_string(N));
    return static_cast<std::size_t>(i - 1);
  }
  std::array<T, N> a_{};
};

template <class T, int N, int M>
class Arr2 {
 public:
  T& operator()(int i, int j) { return a_[check(i, j)]; }
  const T& operator()(int i, int j) const { return a_[check(i, j)]; }

 private:
  static std::size_t check(int i, int j) {
    if (i < 1 || i > N || j < 1 || j > M)
      throw std::out_of_range("index (" + std::to_string(i) + "," + std::to_string(j) + ") outside (1.." +
                              std::to_string(N) + ",1.." + std::to_string(M) + ")");
    return static_cast<std::size_t>((i - 1) * M + (j - 1));
  }
  std::array<T, static_cast<std::size_t>(N) * M> a_{};
};

}  // namespace kw
