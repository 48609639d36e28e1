#pragma once
// The fields of record output. Each writer fills the w columns at `out`,
// which hold blanks: the value right-justified, or w asterisks when it does
// not fit; NaN and the infinities as "NaN", "Inf", "-Inf".
#include <cstdint>

namespace kw::fio::fields {

void writeI(char* out, std::int64_t v, int w);
// Fw.d and Ew.d, correctly rounded, exact ties away from zero.
void writeF(char* out, double v, int w, int d);
void writeE(char* out, double v, int w, int d);

}  // namespace kw::fio::fields
