/*
 * Passes the command line and lorikavet's run to gs::main_entry.
 */
#include "common/run.h"
#include "mpstats/lorikavet/lorikavet.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::lorikavet::run); }
