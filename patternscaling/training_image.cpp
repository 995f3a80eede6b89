/*
 * Turns a categorical training image into per-node class numbers and class proportions, and starts
 * the output file with the image's title. The calls share one ScalingFiles and must run in order:
 * open_scaling_files, copy_image_title, check_image_column, then read_image_classes. Each
 * HeaderReader step consumes its part of the header, so record reading starts at the first data
 * record. A short file, a failed read or an unknown code stops the run.
 */
#include "patternscaling/training_image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/columnfile.h"
#include "common/format.h"
#include "common/runfiles.h"

namespace gs::patternscaling {

namespace {

constexpr int kTitleWidth = 40;  // the training image's title, copied to the output

const char* const kDataError = "ERROR in the data file";

// The record is reported counting from 1, so node 0 appears as record 1.
[[noreturn]] void refuse_value(const ScalingParameters& p, float value, std::size_t node) {
  stop_with(fmt::Free()
                .text("ERROR: value")
                .num(value)
                .text(" in record")
                .num(static_cast<std::int64_t>(node + 1))
                .text(" of file " + p.image_name() + " is not a class code")
                .str());
}

}  // namespace

ScalingFiles open_scaling_files(const ScalingParameters& p, const std::string& parameter_file) {
  const std::string output = p.output_name();
  const std::string image = p.image_name();
  const RunFiles files = RunFiles::check({image, parameter_file}, {output});
  TextOutput out = files.create(output);
  return ScalingFiles{std::move(out), TextInput::open(image)};
}

int copy_image_title(ScalingFiles& files) {
  HeaderReader header(files.image, HeaderFailure::stop(kDataError));
  fmt::a(files.output.buf(), header.title(kTitleWidth), kTitleWidth);
  files.output.end_line();
  return header.count();
}

void check_image_column(const ScalingParameters& p, ScalingFiles& files, int nvar) {
  // A column equal to nvar passes; only a larger one stops.
  if (nvar < p.icol) stop_with("wrong column number");
  HeaderReader(files.image, HeaderFailure::stop(kDataError)).skip_names(nvar);
}

void read_image_classes(FrontEnd& front, ScalingFiles& files, int nvar) {
  const ScalingParameters& p = front.p;
  TextInput& in = files.image;
  std::vector<std::int64_t> counts(static_cast<std::size_t>(p.ncat), 0);
  Record<float> record(nvar);
  for (std::size_t node = 0; node < static_cast<std::size_t>(p.nxyz); ++node) {
    const ReadStatus status = record.read(in);
    // The file ending before nxyz records is a data error; any other failed status goes to
    // fail_read.
    if (status == ReadStatus::end) stop_with(kDataError);
    if (status != ReadStatus::ok) fail_read(in, status);
    const float value = record[p.icol];
    const int cls = front.lookup.class_of(value);
    // A class of 0 means the value is no class code; stopping here keeps cls - 1 from indexing
    // below counts.
    if (cls == 0) refuse_value(p, value, node);
    front.image[node] = cls;
    ++counts[static_cast<std::size_t>(cls - 1)];
  }
  for (std::size_t c = 0; c < counts.size(); ++c) {
    // For example, 30 class-2 nodes out of nxyz = 100 give proportions[1] = 0.3.
    front.proportions[c] = static_cast<double>(counts[c]) / static_cast<double>(p.nxyz);
  }
  in.close();
}

}  // namespace gs::patternscaling
