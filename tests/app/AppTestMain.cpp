// The program tests' entry point: every layer's types, as the program
// registers them, for the tests that drive the program's parts in process.
#include <gmock/gmock.h>

#include "app/RegisterAppTypes.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    app::RegisterAppTypes();
    return RUN_ALL_TESTS();
}
