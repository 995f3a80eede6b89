/*
 * Process entry point that hands the arguments to the quorvendale run.
 */
#include "patternscaling/quorvendale/quorvendale.h"

int main(int argc, char** argv) { return gs::main_entry(argc, argv, gs::quorvendale::run); }
