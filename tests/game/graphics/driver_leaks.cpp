// Mesa's GL driver frees some of its allocations only when the process ends, after it has
// been unloaded, so the leak checker sees them with no module to suppress them by. The
// frame-rate and sound tests, which load no driver, keep leak checking.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
