// The program tests' entry point. They run the `arvelle` program itself; the
// layers' types are registered for the few that build scenes in process.
#include <gmock/gmock.h>

#include "game/RegisterGameTypes.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    Arvelle::RegisterGameTypes();
    return RUN_ALL_TESTS();
}
