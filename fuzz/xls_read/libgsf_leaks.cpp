// Sanitizer settings for programs that feed damaged compound files to libgsf.
// libgsf 1.14.50 leaks directory entries inside gsf_infile_msole_new when it
// gives up on a damaged directory: libgsf's own memory, not the reader's. The
// slow unwinder is needed to see that frame through glib's allocator.

extern "C" const char *__lsan_default_suppressions() {
    return "leak:gsf_infile_msole_new\n";
}
extern "C" const char *__asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
