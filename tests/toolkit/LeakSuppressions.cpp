// fontconfig, pango and glib keep process-wide caches (font configuration,
// font maps, type registrations) that they never free; the leak checker of
// the sanitizer build would report them on every test that draws text.
// Leaks in our own code are still reported.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfreetype.so\n";
}
