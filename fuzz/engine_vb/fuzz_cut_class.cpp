// libFuzzer target: the module cut as the VBClass analyzer makes it.
#include "fuzz/engine_vb/cut_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return qmfuzz::CutOne(qm::engine::kinds::kVBClass, data, size);
}
