// Entry points of the codec fuzz targets, shared by libFuzzer and by the test
// that replays kept inputs in every normal test run.
#pragma once

#include <cstddef>
#include <cstdint>

int fuzzDeflate64(const uint8_t* data, size_t size);
int fuzzWinZipAes(const uint8_t* data, size_t size);
int fuzzShrink(const uint8_t* data, size_t size);
int fuzzReduce(const uint8_t* data, size_t size);
int fuzzImplode(const uint8_t* data, size_t size);
