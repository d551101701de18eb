// The game program: everything happens in start_up, which ends the process itself.
#include "game/flow/start_up.h"

int main() {
    start_up();
    return 0;
}
