// Step 1: the managers and the game loop. An empty world in a black window; Ctrl+C in the
// terminal ends it.
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Platform::installStopSignals(); // Ctrl+C ends the loop after the pass in progress
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    // 1 when a pass failed, as standard error and the log say; otherwise 0.
    const int status = game.run();
    game.shutDown();
    return status;
}
