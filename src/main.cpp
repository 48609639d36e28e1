// kwolan: thermodynamic properties of reactions among minerals, aqueous
// species, gases and water at high pressure and temperature.
#include <cstring>
#include <iostream>

#include "driver/kwolan.h"
#include "driver/usage.h"

int main(int argc, char** argv) {
  if (argc > 1) return kw::commandLine(argc, argv, std::cout, std::cerr);
  auto fs = kw::hostFileSystem();
  return kw::runKwolan(std::cin, std::cout, std::cerr, *fs, kw::defaultRunOptions());
}
