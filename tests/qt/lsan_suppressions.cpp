// LeakSanitizer's built-in suppression list (the __lsan_default_suppressions
// hook of the sanitizer runtime; it is only called in sanitizer builds).
// Qt, fontconfig and the X libraries keep process-lifetime caches they never
// free; only leaks whose stacks run through those libraries are ignored, so
// a leak in the backend itself is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libqoffscreen.so\n"
         "leak:libqxcb.so\n"
         "leak:libQt6XcbQpa.so\n"
         "leak:libfontconfig.so\n"
         "leak:libxcb.so\n"
         "leak:libX11.so\n";
}
