// Memory the program has freed, handed back to the system.
#pragma once

// Returns the free pages inside the heap to the system (what start-up and a display change
// decoded and let go stays resident otherwise); never fails, takes about a millisecond.
void return_free_memory();
