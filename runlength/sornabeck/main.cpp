/*
 * Starts sornabeck by passing the command line to the shared entry point.
 */
#include "common/run.h"
#include "runlength/sornabeck/sornabeck.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::sornabeck::run); }
