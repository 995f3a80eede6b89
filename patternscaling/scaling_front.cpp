#include "patternscaling/scaling_front.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/format.h"
#include "common/runfiles.h"

namespace gs::patternscaling {

namespace {

constexpr int kEchoWidth = 40;   // file names are echoed by their first 40 characters
constexpr int kTextWidth = 40;   // the training image's title, copied to the output

const char* const kDataError = "ERROR in the data file";

// Lines of integers written with the format (50(i5)): I5 each, 50 to a line.
void write_i5_lines(Console& console, const std::vector<int>& values) {
  std::string line;
  for (std::size_t k = 0; k < values.size(); ++k) {
    fmt::i(line, values[k], 5);
    if ((k + 1) % 50 == 0 || k + 1 == values.size()) {
      console.line(line);
      line.clear();
    }
  }
}

// ncat^nodes, or -1 when it exceeds the 32-bit index range.
std::int64_t index_count(int ncat, std::int64_t nodes) {
  std::int64_t n = 1;
  for (std::int64_t k = 0; k < nodes; ++k) {
    n *= ncat;
    if (n > kMaxPatternIndex) return -1;
    if (n == 1) break;  // one class: every power is 1
  }
  return n;
}

// Template positions along one axis, n - m + 1 formed in single precision and truncated. The
// size m lies in 1..n, so the count lies in 1..n; the bound only guards the rounding of
// counts beyond 2^24.
int template_positions(int n, float m) {
  const float count = static_cast<float>(n) - m + 1.0f;
  return static_cast<int>(std::min(static_cast<double>(count), static_cast<double>(n)));
}

}  // namespace

DefaultParameterFile default_parameter_file(Program program) {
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
  if (program == Program::multigaussian) {
    file.lines.push_back({"1    0.1", 30, "-nst, nugget effect"});
    file.lines.push_back({"1    0.9  0.0   0.0   0.0", 30, "-it,cc,ang1,ang2,ang3"});
    file.lines.push_back({"         10.0  10.0  10.0", 30, "-a_hmax, a_hmin, a_vert"});
  }
  return file;
}

std::string ScalingParameters::image_name() const { return field_name(image_field); }
std::string ScalingParameters::output_name() const { return field_name(output_field); }

int ClassLookup::class_of(float value) const {
  // The index is formed in single precision, as value - mincode + 1, and truncated toward
  // zero; it is tested before the conversion so that no value can leave the table.
  const float position = value - static_cast<float>(mincode) + 1.0f;
  const double p = static_cast<double>(position);
  if (!(p >= 1.0 && p < static_cast<double>(entry.size()) + 1.0)) return 0;
  return entry[static_cast<std::size_t>(position) - 1];
}

FrontEnd read_scaling_parameters(Console& console, ParameterFile& par, Program program,
                                 const std::function<void(const ScalingParameters&)>& allocate_model) {
  FrontEnd front;
  ScalingParameters& p = front.p;
  const bool tumbrex = program == Program::tumbrex;

  // Lines 1 to 3: the training image, its column, the number of Monte Carlo vectors.
  p.image_field = par.read_name_line(NameCut::trim);
  console.put(echo_name(" input file = ", p.image_field, kEchoWidth));
  par.read(p.icol);
  console.put(fmt::Free().text(" column for variable = ").num(p.icol));
  if (p.icol < 1) {
    stop_with(fmt::Free().text("ERROR: column for variable").num(p.icol).text(" is below 1").str());
  }
  par.read(p.nreal);
  console.put(fmt::Free().text(" realizations for numerical integration= ").num(p.nreal));

  // Lines 4 to 6: the grid, one axis a line.
  auto grid_line = [&](const char* label, int& n, float& min, float& siz) {
    const GridAxis axis = par.read_axis();
    console.put(fmt::Free().text(label).num(axis.n).num(axis.min).num(axis.siz));
    n = axis.n;
    min = axis.min;
    siz = axis.siz;
  };
  grid_line(" X grid specification = ", p.nx, p.xmn, p.xsiz);
  grid_line(" Y grid specification = ", p.ny, p.ymn, p.ysiz);
  grid_line(" Z grid specification = ", p.nz, p.zmn, p.zsiz);
  if (p.nx < 1 || p.ny < 1 || p.nz < 1) {
    stop_with(fmt::Free()
                  .text("ERROR: grid")
                  .num(p.nx)
                  .num(p.ny)
                  .num(p.nz)
                  .text(" needs at least one node along each axis")
                  .str());
  }
  p.nxy = static_cast<std::int64_t>(p.nx) * p.ny;
  p.nxyz = p.nxy * p.nz;
  if (p.nxyz > kMaxPatternIndex) {
    stop_with(fmt::Free()
                  .text("ERROR: grid")
                  .num(p.nx)
                  .num(p.ny)
                  .num(p.nz)
                  .text(" has more than 2147483647 nodes")
                  .str());
  }

  // Line 7: the template, which must lie inside the grid.
  bool inside = false;
  if (tumbrex) {
    par.read(p.mx_real, p.my_real, p.mz_real);
    console.put(fmt::Free().text(" MPS dimension = ").num(p.mx_real).num(p.my_real).num(p.mz_real));
    inside = p.mx_real >= 1.0f && p.my_real >= 1.0f && p.mz_real >= 1.0f &&
             p.mx_real <= static_cast<float>(p.nx) && p.my_real <= static_cast<float>(p.ny) &&
             p.mz_real <= static_cast<float>(p.nz);
  } else {
    par.read(p.mx, p.my, p.mz);
    console.put(fmt::Free().text(" MPS dimension = ").num(p.mx).num(p.my).num(p.mz));
    inside = p.mx >= 1 && p.my >= 1 && p.mz >= 1 && p.mx <= p.nx && p.my <= p.ny && p.mz <= p.nz;
  }
  if (!inside) {
    fmt::Free message;
    message.text("ERROR: MPS dimension");
    if (tumbrex) {
      message.num(p.mx_real).num(p.my_real).num(p.mz_real);
    } else {
      message.num(p.mx).num(p.my).num(p.mz);
    }
    stop_with(message.text(" does not fit in the grid").num(p.nx).num(p.ny).num(p.nz).str());
  }
  if (tumbrex) {
    // The template loops run over the truncated sizes; nmp keeps the sizes as read.
    p.mx = static_cast<int>(p.mx_real);
    p.my = static_cast<int>(p.my_real);
    p.mz = static_cast<int>(p.mz_real);
    p.nmp_real = p.mx_real * p.my_real * p.mz_real;
    p.npx = template_positions(p.nx, p.mx_real);
    p.npy = template_positions(p.ny, p.my_real);
    p.npz = template_positions(p.nz, p.mz_real);
    // nmp cannot exceed the node count of the grid; only the rounding of a product near 2^31
    // could take it there, so the conversion is bounded.
    p.digits = static_cast<int>(std::min(static_cast<double>(p.nmp_real), static_cast<double>(p.nxyz)));
  } else {
    p.nmp = static_cast<int>(static_cast<std::int64_t>(p.mx) * p.my * p.mz);
    p.npx = p.nx - p.mx + 1;
    p.npy = p.ny - p.my + 1;
    p.npz = p.nz - p.mz + 1;
    p.digits = p.nmp;
  }
  p.npat = static_cast<std::int64_t>(p.npx) * p.npy * p.npz;

  // Line 8: the number of classes; the pattern indexes must stay within 32 bits.
  par.read(p.ncat);
  console.put(fmt::Free().text(" number of classes = ").num(p.ncat));
  if (p.ncat < 1) {
    stop_with(fmt::Free().text("ERROR: number of classes").num(p.ncat).text(" is below 1").str());
  }
  const bool fits = tumbrex ? std::pow(static_cast<double>(p.ncat), static_cast<double>(p.nmp_real)) <=
                                  static_cast<double>(kMaxPatternIndex)
                            : index_count(p.ncat, p.nmp) > 0;
  if (!fits) {
    fmt::Free message;
    message.text("ERROR:").num(p.ncat).text(" classes and");
    if (tumbrex) {
      message.num(p.nmp_real);
    } else {
      message.num(p.nmp);
    }
    stop_with(message.text(" template nodes give more than 2147483647 pattern indexes").str());
  }
  p.codes = allocate<int>(p.ncat, 1);
  p.targets = allocate<double>(p.ncat, 2);
  front.proportions = allocate<double>(p.ncat, 3);
  front.previous = allocate<double>(p.ncat, 3);
  if (allocate_model) allocate_model(p);

  // Line 9: the class codes and the lookup from codes to classes.
  par.read_list(p.codes);
  console.put(fmt::Free().text(" class codes = ").nums(p.codes.data(), p.codes.size()));
  ClassLookup& lookup = front.lookup;
  lookup.mincode = lookup.maxcode = p.codes[0];
  for (int code : p.codes) {
    if (code > lookup.maxcode) lookup.maxcode = code;
    if (code < lookup.mincode) lookup.mincode = code;
  }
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
  lookup.entry = allocate<int>(range, 4);
  front.image = allocate<int>(p.nxyz, 5);
  front.index_grid = allocate<int>(p.npat, 6);
  front.keys = allocate<double>(p.npat, 7);
  // A code listed for two classes maps to the later one.
  for (int i = 1; i <= p.ncat; ++i) {
    lookup.entry[static_cast<std::size_t>(p.codes[static_cast<std::size_t>(i - 1)] - lookup.mincode)] = i;
  }
  if (!tumbrex) {
    console.put(fmt::Free().text("codes"));
    write_i5_lines(console, p.codes);
    console.put(fmt::Free().text("cod"));
    write_i5_lines(console, lookup.entry);
  }

  // Lines 10 to 12: targets, output file, iterations.
  par.read_list(p.targets);
  console.put(fmt::Free().text(" target proportions = ").nums(p.targets.data(), p.targets.size()));
  if (tumbrex) {
    // The iteration raises target / current to real powers: a negative target has none.
    for (int c = 1; c <= p.ncat; ++c) {
      const double t = p.targets[static_cast<std::size_t>(c - 1)];
      if (t < 0.0) {
        stop_with(fmt::Free().text("ERROR: target proportion").num(t).text(" of class").num(c).text(" is negative").str());
      }
    }
  }
  p.output_field = par.read_name_line(NameCut::trim);
  console.put(echo_name(" output file = ", p.output_field, kEchoWidth));
  par.read(p.niter);
  console.put(fmt::Free().text(" iterations = ").num(p.niter));
  return front;
}

ScalingFiles open_scaling_files(const ScalingParameters& p, const std::string& parameter_file) {
  const std::string output = p.output_name();
  const std::string image = p.image_name();
  const RunFiles files = RunFiles::check({image, parameter_file}, {output});
  TextOutput out = files.create(output);
  return ScalingFiles{std::move(out), TextInput::open(image)};
}

void read_training_image(Console& console, FrontEnd& front, ScalingFiles& files, Program program) {
  const ScalingParameters& p = front.p;
  TextInput& in = files.image;
  TextOutput& out = files.output;
  const bool tumbrex = program == Program::tumbrex;

  // Title, copied as the first line of the output file.
  HeaderReader header(in, HeaderFailure::stop(kDataError));
  fmt::a(out.buf(), header.title(kTextWidth), kTextWidth);
  out.end_line();

  // Number of variables; the output header goes on before the column is checked.
  const int nvar = header.count();
  if (tumbrex) {
    // The count with I3; the column names follow at output time.
    fmt::i(out.buf(), 3, 3);
    out.end_line();
  } else {
    out.line(fmt::Free().num(3).str());
    out.line(fmt::Free().text("MP index").str());
    out.line(fmt::Free().text("Original Frequency").str());
    out.line(fmt::Free().text("Scaled Frequency").str());
  }
  if (nvar < p.icol) stop_with("wrong column number");

  header.skip_names(nvar);

  console.put(fmt::Free().text(tumbrex ? " 1 ... reading training image" : " 2 ... reading training image"));
  std::vector<std::int64_t> counts(static_cast<std::size_t>(p.ncat), 0);
  Record<float> record(nvar);
  std::size_t node = 0;
  for (int iz = 1; iz <= p.nz; ++iz) {
    for (int iy = 1; iy <= p.ny; ++iy) {
      for (int ix = 1; ix <= p.nx; ++ix, ++node) {
        const ReadStatus status = record.read(in);
        if (status == ReadStatus::end) stop_with(kDataError);
        if (status != ReadStatus::ok) fail_read(in, status);
        const float value = record[p.icol];
        const int cls = front.lookup.class_of(value);
        if (cls == 0) {
          stop_with(fmt::Free()
                        .text("ERROR: value")
                        .num(value)
                        .text(" in record")
                        .num(static_cast<std::int64_t>(node + 1))
                        .text(" of file " + p.image_name() + " is not a class code")
                        .str());
        }
        front.image[node] = cls;
        ++counts[static_cast<std::size_t>(cls - 1)];
      }
    }
  }
  for (int c = 0; c < p.ncat; ++c) {
    front.proportions[static_cast<std::size_t>(c)] =
        static_cast<double>(counts[static_cast<std::size_t>(c)]) / static_cast<double>(p.nxyz);
  }
  if (tumbrex) {
    console.put(fmt::Free().text("   ... training image proportions"));
    for (int c = 1; c <= p.ncat; ++c) {
      std::string line;
      fmt::i(line, c, 8);
      fmt::f(line, front.proportions[static_cast<std::size_t>(c - 1)], 12, 8);
      console.line(line);
    }
  }
  in.close();
}

}  // namespace gs::patternscaling
