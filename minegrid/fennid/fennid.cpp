#include "minegrid/fennid/fennid.h"

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"
#include "common/sizes.h"

namespace gs::fennid {

namespace {

constexpr float kVersion = 1.0f;

// The hole positions of the sample file: consecutive samples at one position make one hole,
// so a hole whose samples are not consecutive is stored once for each stretch.
void read_holes(TextInput& data, int xcol, int ycol, std::vector<float>& x, std::vector<float>& y) {
  const int nvar = read_column_header(data, HeaderFailure::run_time());
  require_column(xcol, nvar, data.name());
  require_column(ycol, nvar, data.name());

  Record<float> record(nvar);
  expect_read(data, record.read(data));
  x.push_back(record[xcol]);
  y.push_back(record[ycol]);
  for (;;) {
    const ReadStatus status = record.read(data);
    if (status == ReadStatus::end) break;
    expect_read(data, status);
    const float xv = record[xcol], yv = record[ycol];
    if (xv == x.back() && yv == y.back()) continue;
    x.push_back(xv);
    y.push_back(yv);
  }
  data.close();
}

}  // namespace

void append_map_line(std::string& line, float nearest, float density) {
  fmt::f(line, nearest, 12, 5);
  fmt::f(line, density, 12, 5);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, "DUSKELO", kVersion, Banner::start);
    ParameterFileSearch par_search;
    par_search.name_length = kLongName;
    par_search.default_name = "fennid.par";
    par_search.default_file = nullptr;  // fennid never writes a default parameter file
    ParameterFile par = open_parameter_file(console, args, par_search);
    const std::string par_name = par.input().name();

    const std::string datafl = par.read_name_line(NameCut::clean);
    console.put(echo_name(" DH data file = ", datafl, kShortName));
    int xcol = 0, ycol = 0;
    par.read(xcol, ycol);
    console.put(fmt::Free().text(" columns for X and Y = ").num(xcol).num(ycol));
    int ndh = 0;
    par.read(ndh);
    console.put(fmt::Free().text(" number of drillholes = ").num(ndh));
    require_within("number of drillholes", ndh, kMinHoles, kMaxHoles);
    const GridAxis gx = par.read_axis();
    console.put(fmt::Free().text(" nx,xmn,xsiz").num(gx.n).num(gx.min).num(gx.siz));
    // A grid of no node along an axis is a map of its header alone; fewer have no meaning.
    require_at_least("nx =", gx.n, 0);
    const GridAxis gy = par.read_axis();
    console.put(fmt::Free().text(" ny,ymn,ysiz").num(gy.n).num(gy.min).num(gy.siz));
    require_at_least("ny =", gy.n, 0);
    const std::string outfl = par.read_name_line(NameCut::clean);
    console.put(echo_name(" output file = ", outfl, kShortName));
    par.close();

    const std::string data_name = field_name(datafl), map_name = field_name(outfl);
    // The map is created before the data file is looked at: a map named like a missing data
    // file creates nothing, and the run stops on the missing data file.
    const RunFiles files = RunFiles::check({data_name, par_name}, {map_name});
    TextOutput map = files.create(map_name);
    map.line(fmt::Free().text("Distance to the nearest drillhole and").text(" drillhole density").str());
    map.line(fmt::Free().text(" 2").str());
    map.line(fmt::Free().text(" Distance to the nearest").str());
    map.line(fmt::Free().text(" Density").str());

    TextInput data = TextInput::open(data_name);
    if (data.missing()) {
      console.put(fmt::Free().text("ERROR data file does not exist"));
      map.close();
      stop_plain(1);
    }
    std::vector<float> x, y;
    read_holes(data, xcol, ycol, x, y);

    HoleSearch search(std::move(x), std::move(y), ndh);
    for (int iy = 1; iy <= gy.n; ++iy) {
      console.put(fmt::Free().text(" Currently on row ").num(iy));
      const float yy = node_coordinate(iy, gy.min, gy.siz);
      for (int ix = 1; ix <= gx.n; ++ix) {
        const float xx = node_coordinate(ix, gx.min, gx.siz);
        const NodeDistances d = search.find(xx, yy);
        append_map_line(map.buf(), d.nearest, node_density(ndh, d));
        map.end_line();
      }
    }
    map.close();
    write_version_banner(console, "FENNID", kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::fennid
