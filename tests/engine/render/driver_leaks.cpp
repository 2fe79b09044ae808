// Mesa's GL driver frees some of its allocations only when the process ends, after it has
// been unloaded, so the leak checker sees them with no module to suppress them by. Leak
// checking of the renderer's own code runs in engine_render_test, which loads no driver.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
