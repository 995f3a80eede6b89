// The shared front end: parameter checks, class lookup, pattern indexes and one-point counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "patternscaling/patterns.h"
#include "patternscaling/scaling_front.h"
#include "patternscaling/template_arithmetic.h"

#include "common/testing/console_capture.h"

namespace {

using gs::patternscaling::ClassLookup;
using gs::patternscaling::FrontEnd;
using gs::patternscaling::Patterns;
using gs::patternscaling::TemplateArithmetic;

const TemplateArithmetic& kReal = gs::patternscaling::real_template();
const TemplateArithmetic& kWhole = gs::patternscaling::whole_template();
// Lets each test run the same case under both the real and the whole template arithmetic.
const TemplateArithmetic* const kBoth[] = {&kReal, &kWhole};

using Capture = gs::testing::ConsoleCapture;

// The twelve shared parameter lines.
std::string parameter_lines(const std::string& grid, const std::string& templ, int ncat,
                            const std::string& codes, const std::string& targets) {
  // The grid string supplies only the three node counts; each axis line then gets 0.5 as its
  // minimum and 1.0 as its spacing.
  std::istringstream g(grid);
  int nx = 0, ny = 0, nz = 0;
  g >> nx >> ny >> nz;
  std::ostringstream s;
  // The image name, column 1 and one realization come first. The template string is written as
  // given, so real and whole sizes parse differently, and the lines end with the output name and 5
  // iterations.
  s << "ti.dat\n1\n1\n"
    << nx << " 0.5 1.0\n" << ny << " 0.5 1.0\n" << nz << " 0.5 1.0\n"
    << templ << "\n" << ncat << "\n" << codes << "\n" << targets << "\nout.dat\n5\n";
  return s.str();
}

// Reads the twelve lines by the shared steps in the order of the programs; the message of a
// stop, or "" when the lines are accepted.
std::string read_parameters(const TemplateArithmetic& arithmetic, const std::string& lines, FrontEnd* front = nullptr) {
  namespace ps = gs::patternscaling;
  std::istringstream text(lines);
  // This text is the stop message when a line cannot be read as asked, as the whole-template test
  // expects.
  gs::ParameterFile par(gs::TextInput::from_stream(text, "test.par"), "ERROR in parameter file!");
  Capture capture;
  gs::Console& console = capture.console;
  try {
    // A fresh FrontEnd is used, and it is moved to the caller only when every step succeeds.
    FrontEnd f;
    ps::read_image_line(console, par, f.p);
    ps::read_column(console, par, f.p);
    ps::read_vector_count(console, par, f.p);
    ps::read_grid(console, par, f.p);
    arithmetic.read_size(console, par, f.p);
    ps::read_class_count(console, par, f.p);
    // The index range is checked after the class count and before any class array is allocated.
    arithmetic.check_index_range(f.p);
    ps::allocate_class_arrays(f);
    ps::read_class_codes(console, par, f.p);
    ps::build_lookup_and_grids(f);
    ps::read_targets(console, par, f.p);
    ps::read_output_line(console, par, f.p);
    ps::read_iterations(console, par, f.p);
    if (front != nullptr) *front = std::move(f);
  } catch (const gs::ProgramStop& stop) {
    // A stop returns its message, so callers compare an empty string for acceptance.
    return stop.message;
  }
  return "";
}

TEST(ScalingFrontParameters, PatternIndexesMustFitThirtyTwoBits) {
  struct Case {
    std::string grid, templ;
    int ncat;
    bool accepted;
  };
  // Each grid equals its template, so only ncat^nmp decides the case. 2^31 passes 2147483647 by
  // one, while 1^20 stays at 1.
  const Case cases[] = {
      {"5 6 1", "5 6 1", 2, true},     // 2^30
      {"31 1 1", "31 1 1", 2, false},  // 2^31
      {"3 3 1", "3 3 1", 10, true},    // 10^9
      {"5 2 1", "5 2 1", 10, false},   // 10^10
      {"4 5 1", "4 5 1", 1, true},     // one class: every index is 1
  };
  for (const Case& c : cases) {
    std::string codes, targets;
    // Codes 1..ncat keep the code range equal to ncat; the targets are only read, not checked.
    for (int k = 1; k <= c.ncat; ++k) {
      codes += std::to_string(k) + " ";
      targets += "0.1 ";
    }
    for (const TemplateArithmetic* arithmetic : kBoth) {
      const std::string message = read_parameters(*arithmetic, parameter_lines(c.grid, c.templ, c.ncat, codes, targets));
      EXPECT_EQ(message.empty(), c.accepted) << c.templ << " with " << c.ncat << " classes: " << message;
    }
  }
}

TEST(ScalingFrontParameters, CodeListedTwiceMapsToTheLaterClass) {
  FrontEnd front;
  // The codes 4, -1 and 4 give mincode -1 and a range of 6.
  ASSERT_EQ(read_parameters(kReal, parameter_lines("4 3 1", "2 2 1", 3, "4 -1 4", "0.2 0.3 0.5"), &front), "");
  EXPECT_EQ(front.lookup.mincode, -1);
  EXPECT_EQ(front.lookup.maxcode, 4);
  // Code -1 sits at entry 0 as class 2, and code 4 sits at entry 5; its later class 3 replaces the
  // earlier class 1.
  EXPECT_EQ(front.lookup.entry, (std::vector<int>{2, 0, 0, 0, 0, 3}));
}

TEST(ScalingFrontParameters, FractionalTemplateKeepsItsSizeInNmp) {
  FrontEnd front;
  ASSERT_EQ(read_parameters(kReal, parameter_lines("5 4 1", "2.5 2 1", 2, "1 2", "0.5 0.5"), &front), "");
  EXPECT_EQ(front.p.mx, 2);
  // 2.5 * 2 * 1 gives 5.0, while the loop count mx truncates to 2.
  EXPECT_EQ(front.p.nmp_real, 5.0f);
  EXPECT_EQ(front.p.npx, 3);  // int(5 - 2.5 + 1)
  // npy is 4 - 2 + 1 = 3, so the positions number 3 * 3.
  EXPECT_EQ(front.p.npat, 3 * 3);
}

TEST(ScalingFrontParameters, TemplateSizesAreRealsOnlyInARealTemplate) {
  const std::string lines = parameter_lines("4 4 1", "3.0 3.0 1.0", 2, "1 2", "0.5 0.5");
  EXPECT_EQ(read_parameters(kReal, lines), "");
  // "3.0" is read as a real template size but fails the integer read of a whole template.
  EXPECT_EQ(read_parameters(kWhole, lines), "ERROR in parameter file!");
}

TEST(ScalingFrontClassLookup, TruncatesTheShiftedValueTowardZero) {
  ClassLookup lookup;
  lookup.mincode = -2;
  lookup.maxcode = 3;
  // Entries sit at code - mincode: -2 at 0, 0 at 2 and 3 at 5.
  lookup.entry = {1, 0, 2, 0, 0, 3};  // codes -2, 0 and 3
  const struct {
    float value;
    int cls;
  } cases[] = {
      {-2.0f, 1}, {-1.5f, 1},  // -1.5 + 2 + 1 = 1.5: entry 1
      {-1.0f, 0},              // code -1 is no class
      {0.7f, 2},  {0.0f, 2},   {3.9f, 3}, {3.0f, 3},
      {4.0f, 0},               // past the largest code
      {-2.5f, 0},              // 0.5 truncates to 0: before the first entry
      {-3.5f, 0},  {1.0e30f, 0}, {-1.0e30f, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(lookup.class_of(c.value), c.cls) << c.value;
}

// A front end over a given image of class numbers, ready for the pattern steps.
FrontEnd image_front(int nx, int ny, int nz, int mx, int my, int mz, int ncat,
                     const std::vector<int>& image) {
  // Sets the grid and template sizes directly, as read_grid and a whole read_size would, skipping
  // the parameter lines. The image holds class numbers 1..ncat, not codes, and the MemoryPlan
  // starts empty.
  FrontEnd f;
  auto& p = f.p;
  p.nx = nx;
  p.ny = ny;
  p.nz = nz;
  p.nxy = static_cast<std::int64_t>(nx) * ny;
  p.nxyz = p.nxy * nz;
  p.mx = mx;
  p.my = my;
  p.mz = mz;
  p.mx_real = static_cast<float>(mx);
  p.my_real = static_cast<float>(my);
  p.mz_real = static_cast<float>(mz);
  p.nmp_real = p.mx_real * p.my_real * p.mz_real;
  p.nmp = mx * my * mz;
  p.digits = p.nmp;
  p.ncat = ncat;
  p.npx = nx - mx + 1;
  p.npy = ny - my + 1;
  p.npz = nz - mz + 1;
  p.npat = static_cast<std::int64_t>(p.npx) * p.npy * p.npz;
  f.image = image;
  // The index grid and keys need npat elements, one per template position.
  f.index_grid.assign(static_cast<std::size_t>(p.npat), 0);
  f.keys.assign(static_cast<std::size_t>(p.npat), 0.0);
  return f;
}

Patterns patterns_of(const TemplateArithmetic& arithmetic, FrontEnd& f) {
  namespace ps = gs::patternscaling;
  // The pattern steps run in this order, and the result of sort_pattern_keys is passed to
  // allocate_distinct_patterns.
  ps::index_patterns(f, arithmetic);
  Patterns patterns = ps::allocate_distinct_patterns(f, ps::sort_pattern_keys(f));
  ps::allocate_class_counts(patterns, f.arrays);
  ps::gather_distinct_patterns(f, patterns);
  ps::count_pattern_classes(f.p, patterns, arithmetic);
  return patterns;
}

TEST(ScalingFrontPatterns, NodeOneIsTheLeastSignificantDigit) {
  // Two classes, a 2 x 1 x 1 template over the image 2 1 2 2 1 2: positions (2,1), (1,2),
  // (2,2), (2,1), (1,2) give the indexes 2, 3, 4, 2, 3.
  for (const TemplateArithmetic* arithmetic : kBoth) {
    FrontEnd f = image_front(6, 1, 1, 2, 1, 1, 2, {2, 1, 2, 2, 1, 2});
    Patterns pt = patterns_of(*arithmetic, f);
    EXPECT_EQ(pt.nuniq, 3);
    EXPECT_EQ(pt.uniq, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(pt.count, (std::vector<int>{2, 2, 1}));
    // n1p holds ncat counts per distinct pattern. Index 2 has one node of each class, index 3 has
    // one of each as well, and index 4 has two nodes of class 2.
    EXPECT_EQ(pt.n1p, (std::vector<int>{1, 1, 1, 1, 0, 2}));
  }
}

TEST(ScalingFrontPatterns, SingleClassImageHasOnePattern) {
  for (const TemplateArithmetic* arithmetic : kBoth) {
    // A 2 x 3 template on a 4 x 4 grid has 3 * 2 positions, and each of its 6 nodes is class 1, so
    // n1p is 6 for class 1.
    FrontEnd f = image_front(4, 4, 1, 2, 3, 1, 3, std::vector<int>(16, 1));
    Patterns pt = patterns_of(*arithmetic, f);
    EXPECT_EQ(pt.nuniq, 1);
    EXPECT_EQ(pt.uniq[0], 1);
    EXPECT_EQ(pt.count[0], 3 * 2);
    EXPECT_EQ(pt.n1p, (std::vector<int>{6, 0, 0}));
  }
}

TEST(ScalingFrontPatterns, OneNodeTemplateCountsTheClasses) {
  for (const TemplateArithmetic* arithmetic : kBoth) {
    // With one node, each index is 1 + (class - 1), which is the class itself; class 2 appears
    // twice and class 4 four times.
    FrontEnd f = image_front(3, 2, 1, 1, 1, 1, 4, {4, 2, 4, 4, 2, 4});
    Patterns pt = patterns_of(*arithmetic, f);
    EXPECT_EQ(pt.uniq, (std::vector<int>{2, 4}));
    EXPECT_EQ(pt.count, (std::vector<int>{2, 4}));
  }
}

TEST(ScalingFrontPatterns, TemplateAsLargeAsTheGrid) {
  for (const TemplateArithmetic* arithmetic : kBoth) {
    FrontEnd f = image_front(2, 2, 2, 2, 2, 2, 2, {1, 2, 2, 1, 1, 1, 2, 2});
    Patterns pt = patterns_of(*arithmetic, f);
    EXPECT_EQ(pt.npat, 1);
    ASSERT_EQ(pt.nuniq, 1);
    // digits 0 1 1 0 0 0 1 1 for nodes 1..8: 1 + 2 + 4 + 64 + 128
    EXPECT_EQ(pt.uniq[0], 199);
    // The image holds four nodes of class 1 and four of class 2.
    EXPECT_EQ(pt.n1p, (std::vector<int>{4, 4}));
  }
}

TEST(ScalingFrontPatterns, IndexesAboveTwoToTheTwentyFourStayDistinct) {
  // Ten classes, a 3 x 3 template: the two positions differ only in node 1 (weight 1), near
  // 1e9 where single-precision keys would be 64 apart.
  const std::vector<int> image = {1, 10, 10, 10, 7, 7, 7, 7, 10, 10, 10, 10};
  for (const TemplateArithmetic* arithmetic : kBoth) {
    FrontEnd f = image_front(4, 3, 1, 3, 3, 1, 10, image);
    Patterns pt = patterns_of(*arithmetic, f);
    ASSERT_EQ(pt.nuniq, 2);
    // 1 + 9*10 + 9*100 + 6*(1e3 + 1e4 + 1e5) + 9*(1e6 + 1e7 + 1e8) gives 999666991. The second
    // position changes node 1 from class 1 to 10, which adds 9.
    EXPECT_EQ(pt.uniq, (std::vector<int>{999666991, 999667000}));
    EXPECT_EQ(pt.count, (std::vector<int>{1, 1}));
    // Both indexes round to the same float, yet they must still come out as two distinct patterns.
    EXPECT_EQ(static_cast<float>(pt.uniq[0]), static_cast<float>(pt.uniq[1]));
  }
}

// Brute force: every position's class tuple, turned into its index with plain integers.
std::map<std::int64_t, std::pair<int, std::vector<int>>> brute_force(int nx, int ny, int nz, int mx, int my, int mz,
                                                                     int ncat, const std::vector<int>& image) {
  std::map<std::int64_t, std::pair<int, std::vector<int>>> result;
  for (int iz = 0; iz + mz <= nz; ++iz)
    for (int iy = 0; iy + my <= ny; ++iy)
      for (int ix = 0; ix + mx <= nx; ++ix) {
        // The weight starts at 1 and is multiplied by ncat after each node, with x fastest,
        // matching the node numbering of the template arithmetic.
        std::int64_t index = 1, weight = 1;
        std::vector<int> ones(static_cast<std::size_t>(ncat), 0);
        for (int jz = 0; jz < mz; ++jz)
          for (int jy = 0; jy < my; ++jy)
            for (int jx = 0; jx < mx; ++jx) {
              const int c = image[static_cast<std::size_t>((ix + jx) + (iy + jy) * nx + (iz + jz) * nx * ny)];
              index += (c - 1) * weight;
              weight *= ncat;
              ++ones[static_cast<std::size_t>(c - 1)];
            }
        // Equal indexes imply equal class tuples, so overwriting the one-point counts loses
        // nothing.
        auto& entry = result[index];
        ++entry.first;
        entry.second = ones;
      }
  return result;
}

TEST(ScalingFrontPatterns, ThreeDimensionalImagesMatchABruteForceCount) {
  // A fixed seed makes the image the same on every run.
  std::mt19937 random(20240611);
  const int nx = 7, ny = 5, nz = 4, mx = 3, my = 2, mz = 2, ncat = 3;
  std::vector<int> image(static_cast<std::size_t>(nx * ny * nz));
  // Classes are drawn in 1..3.
  for (int& c : image) c = static_cast<int>(random() % ncat) + 1;
  const auto expected = brute_force(nx, ny, nz, mx, my, mz, ncat, image);
  for (const TemplateArithmetic* arithmetic : kBoth) {
    FrontEnd f = image_front(nx, ny, nz, mx, my, mz, ncat, image);
    Patterns pt = patterns_of(*arithmetic, f);
    ASSERT_EQ(pt.nuniq, static_cast<int>(expected.size()));
    std::int64_t total = 0;
    std::size_t k = 0;
    // The map iterates in ascending index order, so uniq must also come out ascending.
    for (const auto& [index, entry] : expected) {
      EXPECT_EQ(pt.uniq[k], index);
      EXPECT_EQ(pt.count[k], entry.first);
      for (int c = 1; c <= ncat; ++c) EXPECT_EQ(pt.n1p_at(k, c), entry.second[static_cast<std::size_t>(c - 1)]);
      total += pt.count[k];
      ++k;
    }
    EXPECT_EQ(total, pt.npat);
    // (7 - 3 + 1) * (5 - 2 + 1) * (4 - 2 + 1) positions.
    EXPECT_EQ(pt.npat, 5 * 4 * 3);
  }
}

TEST(ScalingFrontAllocation, EachGroupStopsWithItsNumber) {
  using gs::patternscaling::AllocationGroup;
  const struct {
    AllocationGroup group;
    const char* text;
  } cases[] = {
      {AllocationGroup::class_codes, " Allocation failed 1"},
      {AllocationGroup::target_proportions, " Allocation failed 2"},
      {AllocationGroup::proportions_and_model, " Allocation failed 3"},
      {AllocationGroup::code_lookup, " Allocation failed 4"},
      {AllocationGroup::training_image, " Allocation failed 5"},
      {AllocationGroup::index_grid, " Allocation failed 6"},
      {AllocationGroup::sort_keys, " Allocation failed 7"},
      {AllocationGroup::distinct_indexes, " Allocation failed 8"},
      {AllocationGroup::pattern_frequencies, " Allocation failed 9"},
      {AllocationGroup::class_counts, " Allocation failed 10"},
  };
  // More elements than a vector can hold: refused before any memory is asked for.
  const std::int64_t too_many = std::int64_t{1} << 62;
  for (const auto& c : cases) {
    try {
      gs::MemoryPlan arrays;
      // Returning instead of stopping would reach ADD_FAILURE; a stop must carry exactly the
      // group's text.
      gs::patternscaling::allocate<double>(arrays, too_many, c.group);
      ADD_FAILURE() << c.text;
    } catch (const gs::ProgramStop& stop) {
      EXPECT_EQ(stop.message, c.text);
    }
  }
}

TEST(ScalingFrontPatterns, IndexGridAndKeysAreReleasedOnceGathered) {
  FrontEnd f = image_front(4, 1, 1, 2, 1, 1, 2, {1, 2, 2, 1});
  const Patterns pt = patterns_of(kWhole, f);
  EXPECT_EQ(pt.uniq, (std::vector<int>{2, 3, 4}));
  // After the steps, both vectors are left empty.
  EXPECT_TRUE(f.index_grid.empty());
  EXPECT_TRUE(f.keys.empty());
}

}  // namespace
