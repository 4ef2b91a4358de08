// Matching of file names against "*" and "?" wildcard patterns, without
// regard to the case of the letters A to Z.
#pragma once

#include <string>

// True when `name` matches `pattern` as a whole. "*" stands for any run of
// characters (also none), "?" for exactly one character; a character is one
// UTF-8 sequence, so "?" also matches an umlaut. Letters A to Z match their
// lower-case forms; every other byte matches only itself.
bool matcheswildcard(const std::string& pattern, const std::string& name);
