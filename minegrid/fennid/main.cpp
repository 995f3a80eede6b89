/*
 * Passes the program's arguments and fennid's run function to gs::main_entry and returns its
 * result.
 */
#include "common/run.h"
#include "minegrid/fennid/fennid.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::fennid::run); }
