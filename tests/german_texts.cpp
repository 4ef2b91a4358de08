// Linked into every test program: the tests compare our German texts word for
// word, so the programs and catalogues they use speak German whatever the
// developer's locale (an explicit RAVELBOX_LANG is kept).
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kGermanTexts = ::setenv("RAVELBOX_LANG", "de", 0) == 0;

}  // namespace
