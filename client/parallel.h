#pragma once
// Work spread over the processor's cores, for the clients that write what an index
// holds: the index's own pool (engine_common/xref/parallel.h), which any client may use.

#include "engine_common/xref/parallel.h"

namespace qm::client {

using xref::ParallelFor;
using xref::WorkerCount;

} // namespace qm::client
