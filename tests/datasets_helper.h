#pragma once
// Where the tests find the shipped dataset files and the reference values.
#include <string>

inline std::string shippedDatasetDirectory() { return KWOLAN_SOURCE_DIR "/data/datasets"; }
inline std::string referenceFile(const std::string& name) {
  return KWOLAN_SOURCE_DIR "/tests/data/datasets/" + name;
}
