/*
 * Reads the twelve shared parameter lines into ScalingParameters, one step per function, and
 * echoes each value to the console before any refusal. Also allocates the arrays that depend on
 * those lines and builds the lookup from class codes to class numbers. Every allocation is added
 * to the FrontEnd's MemoryPlan, so the plan grows across the steps. The steps depend on one
 * another's results. read_grid sets nxyz, the template's read_size sets npat, and read_class_count
 * sets ncat; build_lookup_and_grids needs all three, plus codes that allocate_class_arrays has
 * sized.
 */
#include "patternscaling/scaling_front.h"

#include <cstddef>

#include "common/filenames.h"
#include "common/format.h"

namespace gs::patternscaling {

namespace {

constexpr int kEchoWidth = 40;  // file names are echoed by their first 40 characters

// Stops the run with the three node counts between "ERROR: grid" and the reason, for example
// "ERROR: grid", 0, 50, 1 and then the text.
[[noreturn]] void refuse_grid(const ScalingParameters& p, const char* why) {
  stop_with(fmt::Free().text("ERROR: grid").num(p.nx).num(p.ny).num(p.nz).text(why).str());
}

// The node counts of the grid, which must have a node along each axis and at most
// 2147483647 nodes (a product checked at every step: three valid counts can leave 64 bits).
void form_grid_sizes(ScalingParameters& p) {
  if (p.nx < 1 || p.ny < 1 || p.nz < 1) refuse_grid(p, " needs at least one node along each axis");
  // CheckedSize carries an overflow through the products, so at_most fails for a product beyond
  // 2147483647 instead of wrapping; 50 * 50 * 1 gives 2500.
  const CheckedSize nodes = CheckedSize(p.nx) * p.ny * p.nz;
  if (!nodes.at_most(kMaxPatternIndex)) refuse_grid(p, " has more than 2147483647 nodes");
  // With nz at least 1, nx * ny is no larger than the checked node count, so it fits.
  p.nxy = static_cast<std::int64_t>(p.nx) * p.ny;
  p.nxyz = static_cast<std::int64_t>(nodes.value());
}

// One grid line "n, min, siz" with its echo.
void read_axis(Console& console, ParameterFile& par, const char* label, int& n, float& min, float& siz) {
  // One line gives all three values of the axis; they are echoed under the label before they are
  // stored.
  const GridAxis axis = par.read_axis();
  console.put(fmt::Free().text(label).num(axis.n).num(axis.min).num(axis.siz));
  n = axis.n;
  min = axis.min;
  siz = axis.siz;
}

}  // namespace

// The default lines follow the order of the read steps: image, column, realizations, the three
// axes, the template, class count, codes, targets, output and iterations.
DefaultParameterFile shared_default_parameter_file() {
  DefaultParameterFile file;
  file.title = "Parameters for QUORVENDALE";
  file.margin = 15;
  file.asterisks = 26;
  file.lines = {
      {"training.dat", 32, "- file with training image data"},
      {"1", 32, "- column for variable"},
      {"1", 32, "-realizations for numerical intergration"},
      {"50    0.5    1.0", 32, "-nx,xmn,xsiz"},
      {"50    0.5    1.0", 32, "-ny,ymn,ysiz"},
      {"1     0.5    1.0", 32, "-nz,zmn,zsiz"},
      {"3  3   1", 32, "- dimensions of MP pattern"},
      {"10", 32, "- number of classes"},
      {" 1  2  3  4  5  6  7  8  9  10  ", 32, "- class codes"},
      {".1 .1 .1 .1 .1 .1 .1 .1 .1 .1", 32, "- target proportions"},
      {"quorvendale.out", 32, "- output file "},
      {"50", 32, "- iterations"},
  };
  return file;
}

ParameterFileSearch parameter_file_search(const DefaultParameterFile& defaults) {
  ParameterFileSearch search;
  search.name_length = kShortName;
  search.default_name = kDefaultParameterFile;
  search.default_file = &defaults;
  return search;
}

std::string ScalingParameters::image_name() const { return field_name(image_field); }
std::string ScalingParameters::output_name() const { return field_name(output_field); }

int ClassLookup::class_of(float value) const {
  // The index is formed in single precision, as value - mincode + 1, and truncated toward
  // zero; it is tested before the conversion so that no value can leave the table.
  const float position = value - static_cast<float>(mincode) + 1.0f;
  const double p = static_cast<double>(position);
  // The test is written negated so that NaN also returns 0. For mincode -2, the value -1.5 gives
  // 1.5 and so entry 0, while -2.5 gives 0.5, which is below 1 and returns 0.
  if (!(p >= 1.0 && p < static_cast<double>(entry.size()) + 1.0)) return 0;
  return entry[static_cast<std::size_t>(position) - 1];
}

void read_image_line(Console& console, ParameterFile& par, ScalingParameters& p) {
  p.image_field = par.read_name_line(NameCut::trim);
  console.put(echo_name(" input file = ", p.image_field, kEchoWidth));
}

void read_column(Console& console, ParameterFile& par, ScalingParameters& p) {
  par.read(p.icol);
  console.put(fmt::Free().text(" column for variable = ").num(p.icol));
  // The check runs after the echo, so a column of 0 is shown and then refused.
  require_at_least("column for variable", p.icol, 1);
}

void read_vector_count(Console& console, ParameterFile& par, ScalingParameters& p) {
  par.read(p.nreal);
  console.put(fmt::Free().text(" realizations for numerical integration= ").num(p.nreal));
}

void read_grid(Console& console, ParameterFile& par, ScalingParameters& p) {
  read_axis(console, par, " X grid specification = ", p.nx, p.xmn, p.xsiz);
  read_axis(console, par, " Y grid specification = ", p.ny, p.ymn, p.ysiz);
  read_axis(console, par, " Z grid specification = ", p.nz, p.zmn, p.zsiz);
  // The grid sizes are formed only once all three axes are read.
  form_grid_sizes(p);
}

void read_class_count(Console& console, ParameterFile& par, ScalingParameters& p) {
  par.read(p.ncat);
  console.put(fmt::Free().text(" number of classes = ").num(p.ncat));
  // Requiring ncat of at least 1 keeps the class arrays non-empty, so codes[0] exists in
  // build_lookup_and_grids.
  require_at_least("number of classes", p.ncat, 1);
}

void read_class_codes(Console& console, ParameterFile& par, ScalingParameters& p) {
  par.read_list(p.codes);
  console.put(fmt::Free().text(" class codes = ").nums(p.codes.data(), p.codes.size()));
}

void read_targets(Console& console, ParameterFile& par, ScalingParameters& p) {
  par.read_list(p.targets);
  console.put(fmt::Free().text(" target proportions = ").nums(p.targets.data(), p.targets.size()));
}

void read_output_line(Console& console, ParameterFile& par, ScalingParameters& p) {
  p.output_field = par.read_name_line(NameCut::trim);
  console.put(echo_name(" output file = ", p.output_field, kEchoWidth));
}

void read_iterations(Console& console, ParameterFile& par, ScalingParameters& p) {
  par.read(p.niter);
  console.put(fmt::Free().text(" iterations = ").num(p.niter));
}

void allocate_class_arrays(FrontEnd& front) {
  const int ncat = front.p.ncat;
  // Codes and targets get ncat elements here, before their lines are read; the two proportion
  // arrays share group 3.
  front.p.codes = allocate<int>(front.arrays, ncat, AllocationGroup::class_codes);
  front.p.targets = allocate<double>(front.arrays, ncat, AllocationGroup::target_proportions);
  front.proportions = allocate<double>(front.arrays, ncat, AllocationGroup::proportions_and_model);
  front.previous = allocate<double>(front.arrays, ncat, AllocationGroup::proportions_and_model);
}

void build_lookup_and_grids(FrontEnd& front) {
  const ScalingParameters& p = front.p;
  ClassLookup& lookup = front.lookup;
  // Both bounds start at the first code, which exists because ncat is at least 1.
  lookup.mincode = lookup.maxcode = p.codes[0];
  for (int code : p.codes) {
    if (code > lookup.maxcode) lookup.maxcode = code;
    if (code < lookup.mincode) lookup.mincode = code;
  }
  // The range is formed in 64 bits because maxcode - mincode can pass the int range; the codes 4,
  // -1 and 4 give 4 - (-1) + 1 = 6.
  const std::int64_t range = static_cast<std::int64_t>(lookup.maxcode) - lookup.mincode + 1;
  if (range > kMaxPatternIndex) {
    stop_with(fmt::Free()
                  .text("ERROR: class codes from")
                  .num(lookup.mincode)
                  .text(" to")
                  .num(lookup.maxcode)
                  .text(" span more than 2147483647 values")
                  .str());
  }
  lookup.entry = allocate<int>(front.arrays, range, AllocationGroup::code_lookup);
  // This uses nxyz from read_grid and npat from the template's read_size, so both must run first.
  front.image = allocate<int>(front.arrays, p.nxyz, AllocationGroup::training_image);
  front.index_grid = allocate<int>(front.arrays, p.npat, AllocationGroup::index_grid);
  front.keys = allocate<double>(front.arrays, p.npat, AllocationGroup::sort_keys);
  // Classes are written in list order, so a repeated code keeps the last class. For 4, -1, 4:
  // entry 5 is set to 1, entry 0 to 2, then entry 5 to 3.
  for (int i = 1; i <= p.ncat; ++i) {
    lookup.entry[static_cast<std::size_t>(p.codes[static_cast<std::size_t>(i - 1)] - lookup.mincode)] = i;
  }
}

}  // namespace gs::patternscaling
