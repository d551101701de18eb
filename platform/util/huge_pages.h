// The game program's allocation functions, which put large blocks on transparent huge pages.
#pragma once

// True when this program's large allocations ask for huge pages; false in sanitizer builds,
// which keep their own allocation functions.
bool huge_page_allocations();
