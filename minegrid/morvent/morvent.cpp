#include "minegrid/morvent/morvent.h"

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"

namespace gs::morvent {

namespace {

constexpr float kVersion = 1.0f;
constexpr int kEchoLength = 24;

const DefaultParameterFile kDefaults{
    .title = "Parameters for MORVENT",
    .margin = 15,
    .asterisks = 22,
    .lines = {
        {"fennid.out  1", 31, "- file with DH density and column"},
        {"drenik.out  1", 31, "- file with volume map and column"},
        {"2000   6000", 31, "- thresholds for classification - number of blocks"},
        {"morvent.out", 31, "- output file with mismatch matrix"},
    }};

// One record of a map during the sweep: the end of the file is the program's data error.
void read_record(TextInput& in, Record<float>& record) {
  const ReadStatus status = record.read(in);
  if (status == ReadStatus::end) stop_with("ERROR in the data file");
  expect_read(in, status);
}

// A table row: the label, then the counts of the three categories and their sum, each I8, 2X.
// The record ends with the last count: the 2X after it transmits nothing.
std::string table_row(std::string_view label, const std::int64_t (&counts)[3]) {
  std::string line(label);
  std::int64_t sum = 0;
  for (std::int64_t c : counts) {
    fmt::i(line, c, 8);
    fmt::x(line, 2);
    sum += c;
  }
  fmt::i(line, sum, 8);
  return line;
}

}  // namespace

std::vector<std::string> table_lines(const Counts& counts) {
  const std::string rule = fmt::Free().text(std::string(50, '-')).str();
  std::int64_t totals[3] = {};
  for (const auto& row : counts.cell)
    for (int c = 0; c < 3; ++c) totals[c] += row[c];
  std::string not_classified = "Not Classified";
  fmt::i(not_classified, counts.not_classified, 12);
  return {
      fmt::Free().text("  Volume             DH Density").str(),
      fmt::Free().text("           Inferred  Indicated  Measured    TOTAL ").str(),
      rule,
      table_row(" > Vol2  ", counts.cell[kAboveVol2]),
      table_row("Vol2-Vol1", counts.cell[kBetween]),
      table_row(" < Vol1  ", counts.cell[kBelowVol1]),
      rule,
      table_row("  TOTAL  ", totals),
      rule,
      not_classified,
  };
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, "MORVENT", kVersion, Banner::start);
    ParameterFileSearch search;
    search.name_length = kShortName;
    search.default_name = "morvent.par";
    search.default_file = &kDefaults;
    ParameterFile par = open_parameter_file(console, args, search);
    const std::string par_name = par.input().name();

    int dhcol = 0, volcol = 0, vol1 = 0, vol2 = 0;
    const std::string dhfl = par.read_name_item(kShortName, dhcol);
    console.put(echo_name(" DH density file and column = ", dhfl, kEchoLength).num(dhcol));
    const std::string volfl = par.read_name_item(kShortName, volcol);
    console.put(echo_name(" drenik file and column = ", volfl, kEchoLength).num(volcol));
    par.read(vol1, vol2);
    console.put(fmt::Free().text(" volumes for classification = ").num(vol1).num(vol2));
    const std::string outfl = par.read_name_item(kShortName);
    console.put(echo_name(" output file = ", outfl, kEchoLength));
    par.close();

    const std::string dh_name = field_name(dhfl), vol_name = field_name(volfl), out_name = field_name(outfl);
    // The output is created before the maps are opened: an output named like a missing map
    // creates nothing, and the run fails where it reads that map.
    const RunFiles files = RunFiles::check({dh_name, vol_name, par_name}, {out_name});
    TextOutput result = files.create(out_name);
    result.line("MORVENT Output");

    TextInput volume = TextInput::open(vol_name);
    const int nv = read_column_header(volume, HeaderFailure::run_time());
    require_column(volcol, nv, vol_name);
    Record<float> vol_record(nv);

    // The density map applies to every level: it is read with the first level and kept.
    std::vector<float> dh(kBlocksPerLevel);
    const float low = static_cast<float>(vol1), high = static_cast<float>(vol2);
    Counts counts;
    for (int level = 1; level <= kLevels; ++level) {
      console.put(fmt::Free().text(" Currently on level").num(level));
      if (level == 1) {
        TextInput density = TextInput::open(dh_name);
        const int nd = read_column_header(density, HeaderFailure::run_time());
        require_column(dhcol, nd, dh_name);
        Record<float> dh_record(nd);
        for (std::size_t k = 0; k < dh.size(); ++k) {
          read_record(density, dh_record);
          dh[k] = dh_record[dhcol];
          read_record(volume, vol_record);
          classify(dh[k], vol_record[volcol], low, high, counts);
        }
        density.close();
      } else {
        for (std::size_t k = 0; k < dh.size(); ++k) {
          read_record(volume, vol_record);
          classify(dh[k], vol_record[volcol], low, high, counts);
        }
      }
    }
    volume.close();
    for (const std::string& line : table_lines(counts)) result.line(line);
    result.close();
    write_version_banner(console, "MORVENT", kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::morvent
