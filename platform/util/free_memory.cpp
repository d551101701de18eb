// glibc keeps freed heap memory resident for the next allocation; malloc_trim gives the free
// pages back, also those in the middle of the heap.
#include "platform/util/free_memory.h"

#include <malloc.h>

void return_free_memory() {
    malloc_trim(0);
}
