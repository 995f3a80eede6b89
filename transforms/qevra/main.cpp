/*
 * Runs qevra's dialogue and computation through the shared entry point.
 */
#include "common/run.h"
#include "transforms/qevra/qevra.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::qevra::run); }
