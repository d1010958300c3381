// Defaults of sanitizer runs, linked into test executables only when FILVANO_SANITIZE is set.
// System libraries that keep allocations for the life of the process (font, D-Bus, GL,
// WebEngine, OpenSSL and PulseAudio state) are not ours to fix; every leak of our own code is
// still reported.

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libQt6WebEngineCore.so\n"
           "leak:libxkbcommon.so\n"
           "leak:libcrypto.so\n"
           "leak:libpulse.so\n";
}

// Qt WebEngine's Chromium frees some objects through a base with a sized delete of the base's
// size; the check cannot be limited to one library, so it is off for the whole run.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
