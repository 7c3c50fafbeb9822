// A shared library that is no component server: it lacks the creation entry.
extern "C" int qm_test_not_a_server() {
    return 1;
}
