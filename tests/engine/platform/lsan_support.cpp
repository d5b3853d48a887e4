// LeakSanitizer suppressions for this test program (read only in sanitizer builds): Mesa and the other
// graphics and audio driver libraries keep allocations until exit. The list is tests/lsan.supp's; only
// driver libraries belong in it, never our own code.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer looks up
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libgallium\nleak:swrast_dri.so\nleak:libLLVM\n"
         "leak:libX11.so\nleak:libxcb.so\nleak:libasound.so\nleak:libdbus-1.so\n";
}
