// The command line of kwolan-plot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/cli_options.h"

namespace kw::plot {
namespace {

// Checks how an argument list becomes a CliOptions value, which lists are refused with UsageError,
// and how figure file names are derived. The parse helper puts the program name in front, so a
// test gives just what a user would type after it. The vector is taken by value because that
// insertion changes it.
CliOptions parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kwolan-plot");
  return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, Options) {
  const CliOptions a = parse({"outplt", "-o", "figure.svg"});
  EXPECT_EQ(a.input, "outplt");
  EXPECT_EQ(a.output, "figure.svg");
  EXPECT_EQ(a.block, 0);
  EXPECT_FALSE(a.figure.dg);
  EXPECT_EQ(a.figure.path, PathShape::Auto);

  const CliOptions b = parse({"--dg", "--output=f.png", "--block", "2", "--path=grid", "--pressures", "1:2000:500",
                              "run/outplt"});
  EXPECT_EQ(b.input, "run/outplt");
  EXPECT_EQ(b.output, "f.png");
  EXPECT_EQ(b.block, 2);
  EXPECT_TRUE(b.figure.dg);
  EXPECT_EQ(b.figure.path, PathShape::Grid);
  // The range 1:2000:500 keeps its start, then goes on at multiples of the step: 1, 500, 1000,
  // 1500, 2000, not 1, 501, 1001.
  EXPECT_EQ(b.figure.pressures, (std::vector<double>{1.0, 500.0, 1000.0, 1500.0, 2000.0}));

  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-V"}).version);
  EXPECT_TRUE(parse({"--list", "outplt"}).list);
  EXPECT_EQ(parse({"--", "-odd-name"}).input, "-odd-name");
  EXPECT_EQ(parse({"-"}).input, "-");
  EXPECT_EQ(parse({"outplt", "--pressures", "1000,2500.5"}).figure.pressures, (std::vector<double>{1000.0, 2500.5}));
}

TEST(CommandLine, UsageErrors) {
  // For pressures, an empty item, a range without a step, a zero step and a start above the end
  // are all refused.
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"-o", "x.svg"},
      {"a", "b"},
      {"outplt", "-o"},
      {"outplt", "--bogus"},
      {"outplt", "--block", "0"},
      {"outplt", "--block", "two"},
      {"outplt", "--path", "spiral"},
      {"outplt", "--pressures", "1000,,2000"},
      {"outplt", "--pressures", "1:2000"},
      {"outplt", "--pressures", "1:2000:0"},
      {"outplt", "--pressures", "3000:2000:500"},
      {"outplt", "--dg=yes"},
      {"outplt", "--output="},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const char* a : args) joined += std::string(a) + " ";
    EXPECT_THROW(parse(args), UsageError) << joined;
  }
}

TEST(CommandLine, FigureFiles) {
  EXPECT_EQ(figurePath("figure.svg", 2, false), "figure.svg");
  EXPECT_EQ(figurePath("figure.svg", 2, true), "figure-2.svg");
  // The number goes before the extension of the last path component, so the dot in run.1 must not
  // be taken for one.
  EXPECT_EQ(figurePath("out/run.1/fig.png", 12, true), "out/run.1/fig-12.png");
  EXPECT_EQ(figurePath("out.d/figure", 1, true), "out.d/figure-1");
  EXPECT_EQ(figurePath(".svg", 3, true), ".svg-3");
  EXPECT_EQ(defaultOutput("outplt"), "outplt.svg");
  // The default name drops the directory of the input.
  EXPECT_EQ(defaultOutput("runs/a/outplt"), "outplt.svg");
  EXPECT_EQ(defaultOutput("-"), "outplt.svg");
  const std::string usage = usageText();
  for (const char* word : {"--output", "--dg", "--block", "--path", "--pressures", "--list", "--help", "--version"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace kw::plot
