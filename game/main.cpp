// The program's entry: starts the engine, hands over to the game, and stops everything again.
#include "GameEntry.h"

int main() {
    return runThrimble();
}
