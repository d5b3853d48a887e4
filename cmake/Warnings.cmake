# Warnings for the project's own targets; third-party headers come in as SYSTEM includes.
# -DPRISMORA_WERROR=ON treats warnings as errors. It is off by default, so a user's or a packager's build
# with another compiler or flags never stops on a new warning; scripts/test (and so CI) turns it on for
# the normal build, so a warning cannot land. It applies to GCC, the project's compiler, only: other
# compilers (clang for the fuzz build) only warn, since their warning sets differ. The sanitizer build
# only warns too: GCC's flow warnings (-Wstringop-overflow and kin) report impossible sizes in
# instrumented -O1 code that the normal build compiles cleanly.
option(PRISMORA_WERROR "Treat warnings as errors (GCC builds)" OFF)
function(prismora_warnings target)
  # -Wshadow: a local or parameter that hides a member, or an inner name that hides an outer one, is how
  # an assignment lands on the wrong variable.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  # GCC's -Wsubobject-linkage flags a type from an anonymous namespace used in a file that is not the
  # main file, meant for headers; a unity build (cmake/Unity.cmake) makes every source such a file.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(PRISMORA_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT PRISMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
