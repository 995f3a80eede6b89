// The output file and the categorical training image: the files opened once the parameter
// file is closed, and the training image read into class numbers with the proportion of each
// class. A program writes its own output header lines between the steps.
#pragma once

#include <string>

#include "common/run.h"
#include "patternscaling/scaling_front.h"

namespace gs::patternscaling {

// The output file and the training-image file, opened in that order. The output is created (or
// replaced) first; an output that would replace the training image or the parameter file is
// refused before anything is created, and an output named like a missing training image
// creates nothing (common/runfiles.h).
struct ScalingFiles {
  TextOutput output;
  TextInput image;
};
ScalingFiles open_scaling_files(const ScalingParameters& p, const std::string& parameter_file);

// The training image's title line, copied as the first line of the output file; returns the
// number of variables read after it.
int copy_image_title(ScalingFiles& files);

// Stops with "wrong column number" when the column of the class codes is past the variables;
// then passes over the variable names.
void check_image_column(const ScalingParameters& p, ScalingFiles& files, int nvar);

// One record per grid node, x fastest: the class of each node and the class proportions. Closes
// the training image.
void read_image_classes(FrontEnd& front, ScalingFiles& files, int nvar);

}  // namespace gs::patternscaling
