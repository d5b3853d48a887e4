# Warnings for the project's own targets; third-party headers come in as SYSTEM includes.
# The normal build (GCC, the project's compiler) treats warnings as errors, so a warning cannot land;
# other compilers (clang for the fuzz build) only warn, since their warning sets differ. The sanitizer
# build only warns too: GCC's flow warnings (-Wstringop-overflow and kin) report impossible sizes in
# instrumented -O1 code that the normal build compiles cleanly.
# -DPRISMORA_WERROR=OFF turns it off for a local experiment.
option(PRISMORA_WERROR "Treat warnings as errors (GCC builds)" ON)
function(prismora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(PRISMORA_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT PRISMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
