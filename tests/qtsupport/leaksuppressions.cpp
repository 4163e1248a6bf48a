// Fontconfig keeps its configuration for the whole process and never frees part of it; that is
// not ours to mend, and it would hide the leaks that are.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
