#include "minegrid/gavrinto2/gavrinto2.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/grid.h"
#include "common/largepages.h"
#include "common/run.h"
#include "common/sizes.h"
#include "minegrid/gavrinto2/offers.h"

namespace gs::gavrinto2 {

namespace {

const DefaultParameterFile kDefaults{
    .lead_lines = {"Program gavrinto2:", "Calculates the weighted mean "},
    .title = "Parameters for gavrinto2",
    .margin = 18,
    .asterisks = 24,
    .lines = {
        {"bh-dec01.dat", 31, "- input data file "},
        {"2  1  3  4", 31, "- X, Y, Z, var columns"},
        {"percent.dat 1", 31, "- input weight file and column"},
        {"rt.dat 1", 31, "- input rock type file and column"},
        {"120 57512.5 25.0", 30, "-nx,xmn,xsiz"},
        {"170 88012.5 25.0", 30, "-ny,ymn,ysiz"},
        {"101  2517.5 15.0", 30, "-nz,zmn,zsiz"},
    }};

struct Parameters {
  std::string data_file;
  int column_x = 0, column_y = 0, column_z = 0, column_value = 0;
  std::string weight_file;
  int column_weight = 0;
  std::string rock_file;
  int column_rock = 0;
  GridDef grid;
};

Parameters read_parameters(ParameterFile& par) {
  Parameters p;
  p.data_file = field_name(par.read_name_item(kShortName));
  par.read(p.column_x, p.column_y, p.column_z, p.column_value);
  p.weight_file = field_name(par.read_name_item(kShortName, p.column_weight));
  p.rock_file = field_name(par.read_name_item(kShortName, p.column_rock));
  p.grid.x = par.read_axis();
  p.grid.y = par.read_axis();
  p.grid.z = par.read_axis();
  return p;
}

// Each axis in turn: a node count below 1 leaves no grid, a spacing of 0 or below leaves the
// node of a coordinate undefined.
void require_sound_axes(const GridDef& grid) {
  struct Axis {
    const GridAxis& axis;
    const char* count;
    const char* spacing;
  };
  const Axis axes[] = {{grid.x, "nx =", "xsiz"}, {grid.y, "ny =", "ysiz"}, {grid.z, "nz =", "zsiz"}};
  for (const Axis& a : axes) {
    require_at_least(a.count, a.axis.n, 1);
    if (!(a.axis.siz > 0.0f)) {
      stop_with(fmt::Free()
                    .text("ERROR: the spacing ")
                    .text(a.spacing)
                    .text(" =")
                    .num(a.axis.siz)
                    .text(" is not greater than zero")
                    .str());
    }
  }
}

// The grid is visited once per datum in no order. On large pages the benchmark run (2,060,400
// nodes, 1,000,000 data) takes 0.87 times as long as on ordinary pages (min 0.60, median 0.87
// of 11 paired runs; bench/README.md).
using Nodes = LargePageVector<Node>;

// The node array, sized nx*ny*nz (each at least 1). A grid of more nodes than a 32-bit count
// holds, or whose nodes the machine's memory cannot hold, is refused like an allocation that
// fails, before anything is allocated.
Nodes allocate_nodes(const GridDef& grid) {
  constexpr std::uint64_t kMaxNodes = std::numeric_limits<std::int32_t>::max();
  const CheckedSize count = grid.node_count();
  if (!count.at_most(kMaxNodes) || !MemoryPlan().add<Node>(count).fits()) stop_with("ERROR: Allocation failed");
  try {
    return Nodes(static_cast<std::size_t>(count.value()));
  } catch (const std::bad_alloc&) {
    stop_with("ERROR: Allocation failed");
  }
}

bool file_exists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec);
}

// The three inputs must exist, tested in this order; the first one missing stops the run.
void require_inputs(Console& console, const Parameters& p) {
  const std::pair<const std::string*, const char*> inputs[] = {
      {&p.data_file, "ERROR - the data file does not exist,"},
      {&p.weight_file, "ERROR - the weights file does not exist,"},
      {&p.rock_file, "ERROR - the density file does not exist,"},
  };
  for (const auto& [name, message] : inputs) {
    if (!file_exists(*name)) {
      console.put(fmt::Free().text(message));
      console.put(fmt::Free().text("        check for the file and try again  "));
      stop_plain(1);
    }
  }
}

// Any failure in the header lines of an input is the data error.
const HeaderFailure kHeaderFailure = HeaderFailure::stop("ERROR in the data file");

// Single-precision sum of the positive weights of the nodes.
float read_weights_and_rocks(const Parameters& p, Nodes& nodes) {
  TextInput weights = TextInput::open(p.weight_file);
  TextInput rocks = TextInput::open(p.rock_file);
  const int nvar_weight = read_column_header(weights, kHeaderFailure);
  require_column(p.column_weight, nvar_weight, p.weight_file);
  const int nvar_rock = read_column_header(rocks, kHeaderFailure);
  require_column(p.column_rock, nvar_rock, p.rock_file);

  Record<double> weight_record(nvar_weight), rock_record(nvar_rock);
  float total = 0.0f;
  for (Node& node : nodes) {
    // A node takes its rock type only where its weight is positive.
    expect_read(weights, weight_record.read(weights));
    expect_read(rocks, rock_record.read(rocks));
    const double weight = weight_record[p.column_weight];
    if (weight > 0.0) {
      node.rock = static_cast<std::int8_t>(table_slot(rock_record[p.column_rock]));
      node.weight = static_cast<float>(weight);
      total += node.weight;
    }
  }
  return total;
}

// L1 distance from a datum to a node centre, in single precision, summed z, y, x.
inline float distance(float xc, float yc, float zc, float x, float y, float z) {
  float d = std::fabs(zc - z) + std::fabs(yc - y);
  d = d + std::fabs(xc - x);
  return d;
}

// Every datum goes to the node whose cell holds it, in the order of the data file; a datum
// outside the grid on any axis is skipped.
void assign_data(const Parameters& p, Nodes& nodes) {
  TextInput data = TextInput::open(p.data_file);
  const int nvar = read_column_header(data, kHeaderFailure);
  for (int column : {p.column_x, p.column_y, p.column_z, p.column_value}) {
    require_column(column, nvar, p.data_file);
  }
  const GridDef& g = p.grid;
  Record<double> record(nvar);
  DelayedOffers offers;
  for (;;) {
    const ReadStatus status = record.read(data);
    if (status == ReadStatus::end) break;
    expect_read(data, status);
    const auto x = static_cast<float>(record[p.column_x]);
    const auto y = static_cast<float>(record[p.column_y]);
    const auto z = static_cast<float>(record[p.column_z]);

    GridCell cell;
    if (!g.find_cell(x, y, z, cell)) continue;

    const float xc = static_cast<float>(cell.ix - 1) * g.x.siz + g.x.min;
    const float yc = static_cast<float>(cell.iy - 1) * g.y.siz + g.y.min;
    const float zc = static_cast<float>(cell.iz - 1) * g.z.siz + g.z.min;
    offers.push({&nodes[static_cast<std::size_t>(g.node_number(cell) - 1)],
                 distance(xc, yc, zc, x, y, z),
                 static_cast<std::int8_t>(table_slot(record[p.column_value]))});
  }
  offers.flush();
  data.close();
}

}  // namespace

int table_slot(double value) {
  const double whole = std::trunc(value);
  return whole >= 1.0 && whole <= static_cast<double>(kTableSize) ? static_cast<int>(whole) : 0;
}

float percentage(float cell, float total) {
  if (total == 0.0f) return 0.0f;
  const float share = cell / total;
  return share * 100.0f;
}

std::string percentage_line(const WeightTable& table, int rock, float total) {
  std::string line;
  for (int m = 1; m <= kPrinted; ++m) {
    fmt::f(line, percentage(table[static_cast<std::size_t>(m)][static_cast<std::size_t>(rock)], total), 12, 5);
  }
  return line;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    ParameterFileSearch search;
    search.name_length = kShortName;
    search.default_name = "gavrinto2.par";
    search.prompt = false;
    search.default_file = &kDefaults;
    search.error_text = "ERROR in parameter file!";
    ParameterFile par = open_parameter_file(console, args, search);
    const Parameters p = read_parameters(par);
    require_sound_axes(p.grid);
    Nodes nodes = allocate_nodes(p.grid);
    par.close();

    require_inputs(console, p);
    const float total = read_weights_and_rocks(p, nodes);
    assign_data(p, nodes);

    // A node that keeps a datum is classified when both the datum's value class and the node's
    // rock type lie in the table; a node without a datum is counted nowhere.
    WeightTable table{};
    std::int64_t classified = 0, unclassified = 0;
    for (const Node& node : nodes) {
      const int m = node.kept;
      if (m == kNoDatum) continue;
      const int r = node.rock;
      if (m > 0 && r > 0) {
        float& cell = table[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)];
        cell += node.weight;
        ++classified;
      } else {
        ++unclassified;
      }
    }

    for (int r = 1; r <= kPrinted; ++r) console.line(percentage_line(table, r, total));
    console.put(fmt::Free().text("Classified, unclassified").num(classified).num(unclassified));
    console.put(fmt::Free().text(" Sum of percent").num(total));
    stop_normal();
  });
}

}  // namespace gs::gavrinto2
