// Numbers in the shortest text that reads back as the same double: the
// whole numbers written as integers are exactly what the general
// conversion writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "outcome/outcome.h"

namespace {

std::string general(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(ShortestText, WholeNumbersAsTheGeneralConversionWritesThem) {
  for (int i = -120000; i <= 120000; ++i) {
    const double v = i;
    ASSERT_EQ(kw::shortestText(v), general(v)) << i;
  }
  const double edges[] = {-0.0, 0.0, 0.5, -0.5, 99999.5, -99999.5, 99999.00000000001, 1e5, -1e5, 1e15, 1e-300,
                          std::nextafter(99999.0, 1e6), std::nextafter(-99999.0, -1e6), HUGE_VAL, -HUGE_VAL, NAN};
  for (const double v : edges) EXPECT_EQ(kw::shortestText(v), general(v)) << v;
}

}  // namespace
