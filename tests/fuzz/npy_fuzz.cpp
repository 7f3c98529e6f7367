// The reader of .npy arrays on arbitrary bytes, held to what every surface reader promises.
#include "grid_reader_fuzz.h"
#include "model/npy_format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    grid_fuzz::start_scene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    grid_fuzz::check_reader(read_npy, data, size);
    return 0;
}
