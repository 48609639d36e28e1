// kwolan-plot run on sample files: what the figures show, read from the
// SVG text (titles, axis titles, legend labels, curves), the files it
// writes, its messages and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the kwolan-plot program through the shell and judges it by what it leaves behind: exit
// status, the two output streams and the figure files. The fixture gives a test its own empty
// directory, and its run() starts the program there and collects a Result. SVG figures are then
// read as plain text: small string scanners pull out the texts and polylines, and the counts of
// curves, unbroken runs and markers are built on those. PDF and PNG files are checked by their
// bytes. The scanners are no general XML or PDF parsers and rely on the way the figures are
// written.
const std::string kExe = KWOLAN_PLOT_EXE;
const std::string kData = KWOLAN_PLOT_DATA;

// A file that cannot be opened reads as an empty string, so a missing figure shows up as a failed
// comparison in the test. Binary mode keeps CR LF pairs as they are.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces an existing file. Binary mode matters because the inputs spell out their own CR LF line
// ends.
void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The status stays -1 unless the shell exits normally, so it cannot be taken for one of the
// expected values 0, 1 and 2.
struct Result {
  int status = -1;
  std::string out, err;
};

// Arguments of run() are relative to the test's directory unless they come from sample(). The env
// text is pasted unquoted before the program's own assignments, so it may be a variable assignment
// or whole shell commands ended by a semicolon.
class KwolanPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory is named after the test alone, so two tests of the same name would share it.
    // Emptying it first keeps figures of an earlier run from satisfying the checks for existing
    // files.
    dir_ = fs::path(KWOLAN_PLOT_WORK) / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  fs::path at(const std::string& name) const { return dir_ / name; }
  static std::string sample(const std::string& name) { return kData + "/" + name; }

  // Runs kwolan-plot in the work directory with the given arguments
  // (each quoted for the shell).
  Result run(const std::vector<std::string>& args, const std::string& env = "") const {
    // Under the leak checker, the memory that libraries below the plotting
    // library keep to the end is not a fault of kwolan-plot.
    std::string cmd = "cd '" + dir_.string() + "' && " + env + " LSAN_OPTIONS=suppressions='" + kData +
                      "/../lsan_suppressions.txt':print_suppressions=0 '" + kExe + "'";
    // Single quotes keep the shell from interpreting an argument, which therefore must not contain
    // a single quote itself.
    for (const std::string& a : args) cmd += " '" + a + "'";
    // Both streams land in the test's directory, so stdout.txt and stderr.txt are not free as
    // figure names there. The empty standard input keeps the program from waiting for a terminal.
    cmd += " >stdout.txt 2>stderr.txt </dev/null";
    const int rc = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = readFile(at("stdout.txt"));
    r.err = readFile(at("stderr.txt"));
    return r;
  }

  fs::path dir_;
};

// Encodes code points up to U+FFFF, the reach of the three-byte form. The degree sign, 0xB0, takes
// the two-byte branch: 0xB0 >> 6 is 2, giving C2, and the low six bits, 0x30, give B0.
void appendUtf8(std::string& s, unsigned long cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Works in a single pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;" and not
// "<". Entities must be closed by a semicolon, and a name not listed here is dropped.
std::string decodeEntities(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '&') {
      out += in[i];
      continue;
    }
    const std::size_t semi = in.find(';', i);
    const std::string ent = in.substr(i + 1, semi - i - 1);
    // Hexadecimal references must be tested first, because they also begin with the '#' of the
    // decimal ones.
    if (ent.size() > 2 && ent[0] == '#' && ent[1] == 'x')
      appendUtf8(out, std::stoul(ent.substr(2), nullptr, 16));
    else if (ent.size() > 1 && ent[0] == '#')
      appendUtf8(out, std::stoul(ent.substr(1)));
    else if (ent == "amp")
      out += '&';
    else if (ent == "lt")
      out += '<';
    else if (ent == "gt")
      out += '>';
    else if (ent == "quot")
      out += '"';
    else if (ent == "apos")
      out += '\'';
    // Stops on the semicolon; the loop's own increment then steps past it.
    i = semi;
  }
  return out;
}

// The order of the three tests drops both brackets: '<' switches copying off before the character
// is copied, and '>' switches it on again only afterwards. For example "log<tspan> K</tspan>"
// gives "log K".
std::string stripTags(const std::string& s) {
  std::string out;
  bool inTag = false;
  for (char c : s) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

// The strings of the figure: one per <text> element, its pieces joined.
std::vector<std::string> svgTexts(const std::string& svg) {
  std::vector<std::string> out;
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const std::size_t open = svg.find('>', at);
    const std::size_t close = svg.find("</text>", open);
    if (open == std::string::npos || close == std::string::npos) break;
    // Tags go before entities are decoded. The other way round, a "&lt;" in a title would turn
    // into '<' and be stripped as the start of a tag.
    out.push_back(decodeEntities(stripTags(svg.substr(open + 1, close - open - 1))));
  }
  return out;
}

// Compares whole strings, so "1000 bar" is not satisfied by "11000 bar".
bool hasText(const std::vector<std::string>& texts, const std::string& s) {
  return std::find(texts.begin(), texts.end(), s) != texts.end();
}

// Attributes are kept as written in the SVG and are empty when absent; points counts the
// coordinate pairs.
struct Polyline {
  std::string stroke, fill, width;
  std::size_t points = 0;
};

// The value of attribute `name` in the element text `body`.
std::string attribute(const std::string& body, const std::string& name) {
  // The leading blank and the trailing equals sign make the name match whole: "width" is not found
  // inside "stroke-width", nor "stroke" at the start of it.
  const std::string key = " " + name + "=\"";
  std::size_t at = body.find(key);
  // An attribute may also start a new line. That key has the same length as the first, so the step
  // over key.size() below serves both.
  if (at == std::string::npos) {
    const std::string nl = "\n" + name + "=\"";
    at = body.find(nl);
    if (at == std::string::npos) return "";
  }
  at += key.size();
  return body.substr(at, body.find('"', at) - at);
}

std::vector<Polyline> polylines(const std::string& svg) {
  std::vector<Polyline> out;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
    const std::string body = svg.substr(at, svg.find('>', at) - at);
    Polyline p;
    p.stroke = attribute(body, "stroke");
    p.fill = attribute(body, "fill");
    p.width = attribute(body, "stroke-width");
    // Pairs are counted by splitting at white space, which needs "x,y" written without a blank
    // inside.
    std::istringstream points(attribute(body, "points"));
    std::string pair;
    while (points >> pair) ++p.points;
    out.push_back(p);
  }
  return out;
}

// Lines drawn at the width of the data curves (curves and their legend
// samples), unfilled.
std::vector<Polyline> curveLines(const std::string& svg) {
  std::vector<Polyline> out;
  // The fill is tested first, so the width is converted just for unfilled lines; std::stod throws
  // if such a line has none. The 2.5 must follow the width at which the program draws its curves.
  for (const Polyline& p : polylines(svg))
    if (p.fill == "none" && std::stod(p.width) == 2.5) out.push_back(p);
  return out;
}

// Every curve has a colour of its own.
std::size_t curveCount(const std::string& svg) {
  std::set<std::string> colours;
  // A set counts a colour once, however many pieces a gap makes of the curve and although its
  // legend sample repeats the colour.
  for (const Polyline& p : curveLines(svg)) colours.insert(p.stroke);
  return colours.size();
}

// Counts unbroken runs, not curves: a curve with a gap contributes its pieces separately. A
// threshold of 3 or more leaves out the short legend samples.
std::size_t linesWithAtLeast(const std::string& svg, std::size_t points) {
  std::size_t n = 0;
  for (const Polyline& p : curveLines(svg)) n += p.points >= points;
  return n;
}

// Filled marker outlines.
std::size_t markerCount(const std::string& svg) {
  std::size_t n = 0;
  for (const Polyline& p : polylines(svg)) n += p.fill != "none" && !p.fill.empty();
  return n;
}

// Page objects of a PDF ("/Type /Page", not "/Type /Pages").
std::size_t pdfPages(const std::string& pdf) {
  std::size_t n = 0;
  for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
    std::size_t i = at + 5;
    while (i < pdf.size() && (pdf[i] == ' ' || pdf[i] == '\n' || pdf[i] == '\r')) ++i;
    // Comparing five characters also accepts the start of "/Pages", hence the look at the
    // character after them.
    if (pdf.compare(i, 5, "/Page") == 0 && (i + 5 >= pdf.size() || pdf[i + 5] != 's')) ++n;
  }
  return n;
}

TEST_F(KwolanPlot, IsobarsWithWaterFugacity) {
  const Result r = run({sample("isobars_water.outplt"), "-o", "figure.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("figure.svg"), std::string::npos);
  const std::string svg = readFile(at("figure.svg"));
  const std::vector<std::string> t = svgTexts(svg);
  for (const char* s : {"CALCITE + QUARTZ + H2O = WOLLASTONITE + CO2(AQ)", "Isobars", "T (°C)", "log K", "1000 bar",
                        "2000 bar", "3000 bar"})
    EXPECT_TRUE(hasText(t, s)) << s;
  EXPECT_FALSE(hasText(t, "ln K"));
  EXPECT_EQ(curveCount(svg), 3u);
  // 11 temperatures per isobar; the overflowed log K at 2000 bar and
  // 350 C splits that curve in two runs of 5 points.
  EXPECT_EQ(linesWithAtLeast(svg, 11), 2u);
  // Two whole isobars and the two halves of the third.
  EXPECT_EQ(linesWithAtLeast(svg, 3), 4u);
  // Markers on the 32 points drawn, and one in each of the 3 legend entries.
  EXPECT_EQ(markerCount(svg), 32u + 3u);
}

TEST_F(KwolanPlot, DeltaGPanel) {
  const Result r = run({"--dg", sample("isobars_water.outplt"), "-o", "figure.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(at("figure.svg"));
  const std::vector<std::string> t = svgTexts(svg);
  EXPECT_TRUE(hasText(t, "ΔG (cal)"));
  EXPECT_TRUE(hasText(t, "log K"));
  // Each of the two panels has its own temperature axis.
  EXPECT_EQ(std::count(t.begin(), t.end(), "T (°C)"), 2);
  EXPECT_EQ(curveCount(svg), 3u);             // the same curves in both panels
  // The log K panel still has its 4 runs, since the overflow at 2000 bar breaks that curve; delta
  // G adds 3 whole ones.
  EXPECT_EQ(linesWithAtLeast(svg, 3), 4u + 3u);  // no gap in delta G
}

TEST_F(KwolanPlot, IsothermsWithGasColumns) {
  const Result r = run({sample("isotherms_gas.outplt"), "-o", "iso.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(at("iso.svg"));
  const std::vector<std::string> t = svgTexts(svg);
  for (const char* s : {"Isotherms", "P (bar)", "ln K", "400 °C", "500 °C", "600 °C", "700 °C"})
    EXPECT_TRUE(hasText(t, s)) << s;
  EXPECT_EQ(curveCount(svg), 4u);
  EXPECT_EQ(linesWithAtLeast(svg, 10), 4u);

  // The same points taken as a grid: one curve per pressure against T.
  const Result g = run({"--path", "grid", sample("isotherms_gas.outplt"), "-o", "grid.svg"});
  ASSERT_EQ(g.status, 0) << g.err;
  const std::string gsvg = readFile(at("grid.svg"));
  // The sample holds 4 temperatures at 10 pressures: 4 isotherms of 10 points become 10 curves of
  // 4 points.
  EXPECT_EQ(curveCount(gsvg), 10u);
  EXPECT_TRUE(hasText(svgTexts(gsvg), "T (°C)"));
  EXPECT_TRUE(hasText(svgTexts(gsvg), "5000 bar"));
}

TEST_F(KwolanPlot, SaturationCurve) {
  const Result r = run({sample("saturation.outplt"), "-o", "sat.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(at("sat.svg"));
  const std::vector<std::string> t = svgTexts(svg);
  for (const char* s : {"ANALCIME + QUARTZ = ALBITE + H2O", "Along the liquid-vapour curve of water", "T (°C)", "ln K",
                        "liquid-vapour curve"})
    EXPECT_TRUE(hasText(t, s)) << s;
  EXPECT_EQ(curveCount(svg), 1u);
  // 350 / 25 intervals and the starting point make 15 points in one unbroken run.
  EXPECT_EQ(linesWithAtLeast(svg, 15), 1u);  // 0 to 350 C by 25
}

TEST_F(KwolanPlot, PtPairsAsPointsPerPressure) {
  const Result r = run({sample("pt_list.outplt"), "-o", "list.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(at("list.svg"));
  const std::vector<std::string> t = svgTexts(svg);
  for (const char* s : {"BRUCITE = PERICLASE + H2O", "P-T pairs", "T (°C)", "ln K", "500 bar", "1000 bar", "2000 bar",
                        "3000 bar"})
    EXPECT_TRUE(hasText(t, s)) << s;
  // Zero also means that the legend entries show markers without a line sample.
  EXPECT_EQ(curveCount(svg), 0u);         // no line joins typed pairs
  EXPECT_EQ(markerCount(svg), 6u + 4u);  // six points, four legend entries
}

TEST_F(KwolanPlot, TeqBlocksGoToNumberedFiles) {
  const Result r = run({sample("teq.outplt"), "-o", "teq.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  // With several figures the number goes before the extension, and the plain name must stay
  // unused.
  EXPECT_FALSE(fs::exists(at("teq.svg")));
  for (const char* f : {"teq-1.svg", "teq-2.svg", "teq-3.svg"}) {
    EXPECT_TRUE(fs::exists(at(f))) << f;
    EXPECT_NE(r.out.find(f), std::string::npos) << r.out;
  }
  const std::string k1 = readFile(at("teq-1.svg"));
  const std::vector<std::string> t1 = svgTexts(k1);
  for (const char* s : {"ALBITE = JADEITE + QUARTZ", "T (°C)", "P (bar)", "T(EQ)"}) EXPECT_TRUE(hasText(t1, s)) << s;
  EXPECT_EQ(curveCount(k1), 1u);
  EXPECT_EQ(linesWithAtLeast(k1, 5), 1u);
  EXPECT_EQ(curveCount(readFile(at("teq-2.svg"))), 1u);

  const std::string k3 = readFile(at("teq-3.svg"));
  const std::vector<std::string> t3 = svgTexts(k3);
  for (const char* s : {"X(CO2)", "T (°C)", "P no. 1", "P no. 2", "P no. 3"}) EXPECT_TRUE(hasText(t3, s)) << s;
  EXPECT_EQ(curveCount(k3), 3u);
  // The block has 15 results, 5 for each of its 3 pressures.
  EXPECT_EQ(linesWithAtLeast(k3, 5), 3u);

  // One block, into the named file, with the pressures as labels.
  const Result b = run({sample("teq.outplt"), "--block", "3", "--pressures", "1000:3000:1000", "-o", "x.svg"});
  ASSERT_EQ(b.status, 0) << b.err;
  const std::vector<std::string> tx = svgTexts(readFile(at("x.svg")));
  // The range reads as first:last:step, so it names 1000, 2000 and 3000 bar in place of the
  // numbered labels.
  EXPECT_TRUE(hasText(tx, "1000 bar"));
  EXPECT_TRUE(hasText(tx, "3000 bar"));
  EXPECT_FALSE(hasText(tx, "P no. 1"));
  EXPECT_FALSE(fs::exists(at("x-3.svg")));
}

TEST_F(KwolanPlot, PngAndPdf) {
  const Result p = run({sample("isobars_water.outplt"), "-o", "figure.png"});
  // Skips on this one message alone; another failure of the PNG run still fails the test.
  if (p.status == 1 && p.err.find("pngcairo is not installed") != std::string::npos)
    GTEST_SKIP() << "the cairo devices of PLplot are not installed";
  ASSERT_EQ(p.status, 0) << p.err;
  // These are the eight signature bytes that open a PNG file.
  EXPECT_EQ(readFile(at("figure.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  const Result d = run({sample("teq.outplt"), "-o", "all.pdf"});
  ASSERT_EQ(d.status, 0) << d.err;
  // A PDF takes the three blocks as pages of one file, where SVG output needs three files.
  EXPECT_NE(d.out.find("3 pages"), std::string::npos) << d.out;
  const std::string pdf = readFile(at("all.pdf"));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pdfPages(pdf), 3u);
}

TEST_F(KwolanPlot, TitleTextIsDrawnAsWritten) {
  // '#' starts an escape of the plotting library: it must show as typed.
  std::string many = "\r\n 1 A#B <&> 'C'\r\n"
                     "   P      T      dCp(T,P)    dH(T,P)     dS(T,P)     dG(T,P)     lnK(T,P)  dV(T,P)     "
                     "fug.coefficient(s)\r\n";
  // 25 isobars of 3 temperatures each: 25 curves of distinct colours.
  for (int i = 1; i <= 25; ++i)
    for (int t = 1; t <= 3; ++t) {
      char line[160];
      // The four digits after the point hold 1000 + 300 i + 100 t, from 1400 to 8800, so the
      // number never outgrows its column and the curves keep different values. The largest
      // pressure, 12500.0, just fills its seven characters.
      std::snprintf(line, sizeof line, " %7.1f%7.1f   .1000E+01   .1000E+01   .1000E+01   .1000E+01   .%04dE+01   .1000E+01\r\n",
                    500.0 * i, 100.0 * t, 1000 + 300 * i + 100 * t);
      many += line;
    }
  writeFile(at("outplt"), many);
  const Result r = run({"outplt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without -o the figure is named after the input, with .svg added.
  const std::string svg = readFile(at("outplt.svg"));  // the default output name
  const std::vector<std::string> t = svgTexts(svg);
  EXPECT_TRUE(hasText(t, "A#B <&> 'C'"));
  EXPECT_EQ(curveCount(svg), 25u);
  EXPECT_TRUE(hasText(t, "12500 bar"));
}

TEST_F(KwolanPlot, ErrorsNameTheFileAndLine) {
  const Result missing = run({"no-such-outplt", "-o", "f.svg"});
  // Status 1 stands for trouble with files or their contents, status 2 for a command line that
  // cannot be carried out.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kwolan-plot: no-such-outplt: cannot open the file\n");
  EXPECT_FALSE(fs::exists(at("f.svg")));

  writeFile(at("bad"), "\r\n 1 R\r\n T(C)   P(bars)\r\n  200.0       1.0\r\n  2x0.0    1000.0\r\n");
  const Result bad = run({"bad", "-o", "f.svg"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("kwolan-plot: bad:5: malformed temperature '2x0.0'", 0), 0u) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(at("f.svg")));

  const Result opt = run({"--frobnicate", "bad"});
  EXPECT_EQ(opt.status, 2);
  EXPECT_NE(opt.err.find("unknown option '--frobnicate'"), std::string::npos);

  const Result ext = run({sample("teq.outplt"), "-o", "f.jpg"});
  EXPECT_EQ(ext.status, 2);
  EXPECT_NE(ext.err.find("f.jpg"), std::string::npos);

  const Result block = run({sample("teq.outplt"), "--block", "4", "-o", "f.svg"});
  // A block number beyond the file's three reactions counts as a usage error, although the file
  // has to be read to find it out.
  EXPECT_EQ(block.status, 2);
  EXPECT_NE(block.err.find("holds 3 reactions"), std::string::npos) << block.err;

  const Result unwritable = run({sample("teq.outplt"), "--block", "1", "-o", "no/such/dir/f.svg"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("no/such/dir/f.svg: No such file or directory"), std::string::npos) << unwritable.err;
}

TEST_F(KwolanPlot, PlottingLibraryFailureIsOneLine) {
  // No device drivers where the library looks for them: it gives up.
  fs::create_directories(at("no-drivers"));
  const Result r =
      run({sample("saturation.outplt"), "-o", "f.svg"}, "PLPLOT_DRV_DIR='" + at("no-drivers").string() + "'");
  EXPECT_EQ(r.status, 1);
  // The library's failure must come out under the program's own prefix and with status 1, as a
  // single line.
  EXPECT_EQ(r.err.rfind("kwolan-plot: PLplot: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(KwolanPlot, EmptyRunWritesNoFigure) {
  writeFile(at("empty"), "");
  const Result e = run({"empty", "-o", "f.svg"});
  // Nothing to draw is not an error: the status is 0 and the message goes to standard error.
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.err, "kwolan-plot: empty: no point to draw; no figure written\n");
  EXPECT_FALSE(fs::exists(at("f.svg")));

  // A reaction whose run wrote its headings only, then one with points.
  writeFile(at("partial"), readFile(sample("teq.outplt")).insert(0, "\r\n 0 NOTHING\r\n T(C)   P(bars)\r\n"));
  // The heading-only reaction goes in front, so the sample's three become reactions 2 to 4. The
  // skipped one keeps its number: f-1.svg is missing and the others do not move up.
  const Result p = run({"partial", "-o", "f.svg"});
  EXPECT_EQ(p.status, 0);
  EXPECT_NE(p.err.find("partial:2: reaction 1 has no point to draw; no figure for it"), std::string::npos) << p.err;
  EXPECT_FALSE(fs::exists(at("f-1.svg")));
  EXPECT_TRUE(fs::exists(at("f-2.svg")));
  EXPECT_TRUE(fs::exists(at("f-4.svg")));
}

TEST_F(KwolanPlot, HelpVersionAndList) {
  const Result h = run({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out.rfind("Usage: kwolan-plot", 0), 0u);
  const Result v = run({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind("kwolan-plot ", 0), 0u) << v.out;
  // Position 12 is just after "kwolan-plot ", so the rest may hold digits, points and the line
  // end. With the two points required below, the version has at least three parts.
  EXPECT_EQ(v.out.find_first_not_of("0123456789.\n", 12), std::string::npos) << v.out;
  EXPECT_GE(std::count(v.out.begin(), v.out.end(), '.'), 2) << v.out;

  const Result l = run({"--list", sample("teq.outplt")});
  EXPECT_EQ(l.status, 0);
  // The line numbers are those of the reaction headings, counted from 1 with the empty first line.
  EXPECT_EQ(l.out,
            "reaction 1 (line 2): T(EQ) against P, 5 results: ALBITE = JADEITE + QUARTZ\n"
            "reaction 2 (line 10): T(EQ) against P, 6 results: MUSCOVITE + QUARTZ = SANIDINE + SILLIMANITE + H2O\n"
            "reaction 3 (line 19): T(EQ) against X(CO2), 15 results: CALCITE + QUARTZ = WOLLASTONITE + CO2\n");
  const Result li = run({"--list", sample("isobars_water.outplt")});
  // The list counts 33 points, 3 isobars of 11 temperatures, including the overflowed one that the
  // figure leaves out.
  EXPECT_EQ(li.out,
            "reaction 1 (line 2): table, isobars, log K, 33 points: CALCITE + QUARTZ + H2O = WOLLASTONITE + CO2(AQ)\n");
}

}  // namespace

// Figures that cannot be written completely: a non-zero status and the
// system's reason, never a cut file under the name, nor a temporary left.
TEST_F(KwolanPlot, FailedWritesAreToldAndLeaveNoFile) {
  // Every write to /dev/full fails for lack of space. The program has to write through the link to
  // meet that error; a finished file renamed over the link would succeed.
  fs::create_symlink("/dev/full", at("full.svg"));
  const Result full = run({sample("saturation.outplt"), "-o", "full.svg"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "kwolan-plot: full.svg: No space left on device\n");
  EXPECT_EQ(full.out, "");

  // a file size limit of a few KB stands for a full file system (the write
  // fails with "File too large" instead of being killed)
  struct Case {
    const char* output;
  } cases[] = {{"cut.svg"}, {"cut.pdf"}};
  for (const Case& c : cases) {
    // The ignored signal is inherited by the program, so a write past the limit returns an error
    // it can report. The final semicolon ends the shell commands before the program's own
    // assignments.
    const Result cut = run({sample("isobars_water.outplt"), "-o", c.output}, "trap '' XFSZ; ulimit -f 4;");
    EXPECT_EQ(cut.status, 1) << c.output;
    EXPECT_EQ(cut.err, std::string("kwolan-plot: ") + c.output + ": File too large\n");
    EXPECT_FALSE(fs::exists(at(c.output))) << c.output;
  }
  // Temporaries are recognised by a leading dot in the name, which the files the test itself makes
  // do not have.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().front(), '.') << "temporary file left: " << e.path();

  // an existing figure is replaced only when the new one is complete
  writeFile(at("kept.svg"), "the figure of an earlier run");
  // The result is not looked at, as the same input and limit have just been shown to fail; what
  // counts is the old content.
  run({sample("isobars_water.outplt"), "-o", "kept.svg"}, "trap '' XFSZ; ulimit -f 4;");
  EXPECT_EQ(readFile(at("kept.svg")), "the figure of an earlier run");
  const Result replaced = run({sample("isobars_water.outplt"), "-o", "kept.svg"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  // The closing tag shows that the new figure was written to its end.
  EXPECT_NE(readFile(at("kept.svg")).find("</svg>"), std::string::npos);
}

TEST_F(KwolanPlot, VeryLongTitlesAreShortenedWithANote) {
  const std::string original = readFile(sample("saturation.outplt"));
  const std::size_t heading = original.find("\r\n") + 2;  // the heading follows the empty first line
  const std::size_t end = original.find("\r\n", heading);
  for (std::size_t length : {1030u, 5000u}) {
    std::string text = original;
    // The first three characters of the heading, which carry the reaction number, are kept, and
    // the rest becomes a title of known length.
    text.replace(heading, end - heading, text.substr(heading, 3) + std::string(length, 'K'));
    writeFile(at("long.outplt"), text);
    const Result r = run({"long.outplt", "-o", "long.svg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("kwolan-plot: note: long.outplt:2: the title of " + std::to_string(length) +
                         " characters is shortened to its first 197 for the figure"),
              std::string::npos)
        << r.err;
    // 197 characters and three dots make a drawn title of 200.
    EXPECT_TRUE(hasText(svgTexts(readFile(at("long.svg"))), std::string(197, 'K') + "..."));
  }
}

TEST_F(KwolanPlot, PdfFiguresAreReproducible) {
  const Result probe = run({sample("teq.outplt"), "-o", "a.pdf"});
  if (probe.status == 1 && probe.err.find("is not installed") != std::string::npos)
    GTEST_SKIP() << "the cairo devices of PLplot are not installed";
  ASSERT_EQ(probe.status, 0) << probe.err;
  EXPECT_EQ(readFile(at("a.pdf")).find("/CreationDate"), std::string::npos);  // no date without SOURCE_DATE_EPOCH
  run({sample("teq.outplt"), "-o", "b.pdf"}, "SOURCE_DATE_EPOCH=1700000000");
  // Both runs write to the same name, so a file name stored in the PDF could not make them differ;
  // the first result is moved aside.
  fs::rename(at("b.pdf"), at("first.pdf"));
  // The pause puts the runs at least a second apart, so a clock time in the file would show as a
  // difference.
  run({sample("teq.outplt"), "-o", "b.pdf"}, "sleep 1; SOURCE_DATE_EPOCH=1700000000");
  const std::string pdf = readFile(at("b.pdf"));
  EXPECT_EQ(pdf, readFile(at("first.pdf")));
  // 1700000000 seconds after the start of 1970 is 14 November 2023, 22:13:20 UTC.
  EXPECT_NE(pdf.find("/CreationDate (D:20231114221320Z)"), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST_F(KwolanPlot, ClosedStandardOutputTakesNoFigure) {
  const Result open = run({sample("saturation.outplt"), "-o", "open.svg"});
  ASSERT_EQ(open.status, 0) << open.err;
  // Built by hand because run() always redirects standard output. With descriptor 1 closed, the
  // next file opened can receive that number, and the program's messages would then end up in the
  // figure; comparing with the figure of a normal run shows any such stray text.
  const std::string cmd = "cd '" + dir_.string() + "' && '" + kExe + "' '" + sample("saturation.outplt") +
                          "' -o closed.svg >&- 2>stderr.txt";
  const int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << readFile(at("stderr.txt"));
  EXPECT_EQ(readFile(at("closed.svg")), readFile(at("open.svg")));
}
