# Debian's hardening for every optimised build: what `dpkg-buildflags` gives with hardening=+all
# (-D_FORTIFY_SOURCE=2, -fstack-protector-strong, -Wformat -Werror=format-security, -Wl,-z,relro and
# -Wl,-z,now; PIE is the compiler's default), so the binaries a package holds are hardened as Debian's own
# are. Without dpkg-buildflags (another system) the same flags are named here. Left out of sanitizer builds
# (fortify and the sanitizers wrap the same functions) and of Debug builds (fortify needs optimisation).
option(PRISMORA_HARDENING "Build with the distribution's hardening flags (dpkg-buildflags)" ON)

function(prismora_dpkg_buildflags kind out)
  execute_process(
    COMMAND env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath" "DEB_${kind}_MAINT_STRIP=-g -O2"
            ${PRISMORA_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(PRISMORA_HARDENING AND NOT PRISMORA_SANITIZE AND NOT EMSCRIPTEN)  # wasm-ld has no relro or now
  find_program(PRISMORA_DPKG_BUILDFLAGS dpkg-buildflags)
  if(PRISMORA_DPKG_BUILDFLAGS)
    prismora_dpkg_buildflags(CPPFLAGS cppflags)
    prismora_dpkg_buildflags(CXXFLAGS cxxflags)
    prismora_dpkg_buildflags(LDFLAGS ldflags)
  else()
    set(cppflags -D_FORTIFY_SOURCE=2)
    set(cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
    set(ldflags -Wl,-z,relro -Wl,-z,now)
  endif()
  set(optimised "$<NOT:$<CONFIG:Debug>>")
  foreach(flag IN LISTS cppflags cxxflags)
    add_compile_options("$<${optimised}:${flag}>")
  endforeach()
  foreach(flag IN LISTS ldflags)
    add_link_options("$<${optimised}:${flag}>")
  endforeach()
endif()
