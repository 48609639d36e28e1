// kwolan: thermodynamic properties of reactions among minerals, aqueous
// species, gases and water at high pressure and temperature.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "driver/kwolan.h"
#include "driver/usage.h"
#include "fortio/staged_file.h"

int main(int argc, char** argv) {
  // a closed standard descriptor would be taken by the first file opened
  if (!kw::fio::openClosedStandardDescriptors()) return 4;
  auto fs = kw::hostFileSystem();
  if (argc > 1 && kw::cli::isSubcommand(argv[1])) {
    kw::cli::Context ctx{std::cin, std::cout, std::cerr, *fs, kw::defaultRunOptions()};
    return kw::cli::main(std::vector<std::string>(argv + 1, argv + argc), ctx);
  }
  if (argc > 1) return kw::commandLine(argc, argv, std::cout, std::cerr);
  return kw::runKwolan(std::cin, std::cout, std::cerr, *fs, kw::defaultRunOptions());
}
