/*
 * The entry point passes argc, argv and morvent's run to main_entry and returns its status.
 */
#include "common/run.h"
#include "minegrid/morvent/morvent.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::morvent::run); }
