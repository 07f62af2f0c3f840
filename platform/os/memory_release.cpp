/*
 * Trims the heap through malloc_trim, asking for no spare padding.
 */
#include "platform/os/memory_release.h"

#include <malloc.h>

namespace zorvane {

void ReleaseFreeMemory() {
    malloc_trim(0);
}

}  // namespace zorvane
