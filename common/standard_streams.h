// The process's standard streams made safe before a run opens any file.
//
// A descriptor among 0, 1 and 2 that the run was started without (`prog >&-`) would be taken by
// the first file the run opens, and console bytes would land in that file. So each closed one
// is held on /dev/null, and no file of the run can take its place. A reader that goes away (a
// closed pipe) must not end the run by a signal without a word: SIGPIPE is ignored, so a write
// to such a pipe fails with EPIPE and is reported like any other failed write.
#pragma once

namespace gs {

struct StandardStreams {
  // Which descriptors were closed when the process started (now held on /dev/null).
  bool input_closed = false;
  bool output_closed = false;
  bool error_closed = false;
};

// Holds every closed standard descriptor on /dev/null and ignores SIGPIPE. Called once, by the
// program entry, before anything else.
StandardStreams hold_standard_streams();

}  // namespace gs
