/*
 * Hands the arguments and the version-4 runs program to the shared entry point.
 */
#include "common/run.h"
#include "runlength/runs/runs.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::runs::run); }
