// A stand-in about library for the bridge tests. Built twice: with the entry
// (it counts its calls and keeps the texts) and without it.
#include <string>

extern "C" {

#ifdef ABOUT_TEST_WITH_ENTRY
__attribute__((visibility("default"))) int about_test_calls = 0;
__attribute__((visibility("default"))) char about_test_rights[256] = {};

__attribute__((visibility("default"))) void showaboutdialog(void*, int, int, const char* rights,
                                                            const char*, int) {
    ++about_test_calls;
    std::string(rights).copy(about_test_rights, sizeof about_test_rights - 1);
}
#else
__attribute__((visibility("default"))) int about_test_other_entry() {
    return 1;
}
#endif
}
