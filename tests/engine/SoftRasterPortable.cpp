// The rasteriser built once more as for a processor without SSE2 (ARM's build), in a namespace
// of its own, beside the default build in the same test program: SoftRasterPathsTest.cpp
// compares their pixels.
#undef __SSE2__
#define soft soft_portable
#include "engine/backend/soft/SoftRaster.cpp"
#include "tests/engine/SoftRasterBattery.inc"
