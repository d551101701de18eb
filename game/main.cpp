// The game program: start-up, then the main loop, which ends the process itself.
#include "game/flow/main_loop.h"
#include "game/flow/start_up.h"

int main() {
    prepare_game();
    main_loop();
}
