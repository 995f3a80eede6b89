/*
 * Passes the program's arguments and gavrinto2's run function to gs::main_entry and returns its
 * result.
 */
#include "common/run.h"
#include "minegrid/gavrinto2/gavrinto2.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::gavrinto2::run); }
