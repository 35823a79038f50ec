// The rasteriser built once more without its AVX2 loops (SSE2 alone, as a processor without
// AVX2 runs it), in a namespace of its own beside the default build: SoftRasterPathsTest.cpp
// compares their pixels.
#define TOOTHFAIRY_RASTER_NO_AVX2
#define soft soft_sse2
#include "engine/backend/soft/SoftRaster.cpp"
#include "tests/engine/SoftRasterBattery.inc"
