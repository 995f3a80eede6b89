/*
 * Program entry that passes the command line and tralvine's run to gs::main_entry and returns its
 * status.
 */
#include "common/run.h"
#include "transforms/tralvine/tralvine.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::tralvine::run); }
