/*
 * Passes the command line to the shared entry with this program's run.
 */
#include "patternscaling/quorvendale-tumbrex/tumbrex.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::quorvendale_tumbrex::run); }
