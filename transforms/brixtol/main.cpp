/*
 * Entry point: passes the command line to brixtol's run through gs::main_entry.
 */
#include "common/run.h"
#include "transforms/brixtol/brixtol.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::brixtol::run); }
