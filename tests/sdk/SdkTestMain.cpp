// The SDK stand-ins' tests' entry point: the types of the SDK layer and the
// engine below it.
#include <gmock/gmock.h>

#include "sdk/RegisterSdkTypes.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    sdk::RegisterSdkTypes();
    return RUN_ALL_TESTS();
}
