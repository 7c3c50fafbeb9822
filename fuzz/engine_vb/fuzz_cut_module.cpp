// libFuzzer target: the module cut as the VBModule analyzer makes it.
#include "fuzz/engine_vb/cut_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return qmfuzz::CutOne(qm::engine::kinds::kVBModule, data, size);
}
