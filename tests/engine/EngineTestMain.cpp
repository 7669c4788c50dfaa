// The engine tests' entry point: the engine's types, then the test
// components the engine tests share.
#include <gmock/gmock.h>

#include "core/TestComponents.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/core/Fields.h"
#include "engine/ui/UiMethods.h"
#include "physics/TriggerProbe.h"
#include "ui/UiTestComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    engine::RegisterEngineTypes();
    engine::RegisterTypes<enginetest::Recorder, uitest::TapRecorder, uitest::DownOnly,
                          physicstest::TriggerProbe>();
    using uitest::TapRecorder;
    ARVELLE_UI_METHOD(TapRecorder, Mark);
    ARVELLE_UI_METHOD(TapRecorder, Flag);
    return RUN_ALL_TESTS();
}
