/*
 * Passes the command line and tavimoranthel's run to gs::main_entry.
 */
#include "common/run.h"
#include "mpstats/tavimoranthel/tavimoranthel.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::tavimoranthel::run); }
