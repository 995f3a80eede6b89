# The test that stands for a check whose tool the machine lacks (see gs_check in suite.cmake):
# it fails, naming the check and the tools.
#   cmake -DCHECK=<test name> -DMISSING=<tools> -P missing_tool.cmake
message(FATAL_ERROR "${CHECK} cannot run: not found when the build folder was configured: ${MISSING}. "
                    "Install what is missing and configure again (cmake --preset <preset>).")
