// The game tests' entry point: the game's types and those below.
#include <gmock/gmock.h>

#include "game/RegisterGameTypes.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    Arvelle::RegisterGameTypes();
    return RUN_ALL_TESTS();
}
