// The framework tests' entry point: the framework's types and those below,
// then the save record the framework tests share.
#include <gmock/gmock.h>

#include "engine/core/Fields.h"
#include "framework/RegisterFrameworkTypes.h"
#include "utility/SaveRecordFixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    Brightloom::RegisterFrameworkTypes();
    engine::RegisterType<loomkittest::TestRecord>();
    return RUN_ALL_TESTS();
}
