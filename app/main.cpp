#include "engine/core/Engine.h"

int main() {
    engine::EngineConfig config;
    engine::Engine::Boot(config);
    for (int i = 0; i < 60; ++i) engine::Engine::Frame();
    engine::Engine::Shutdown();
    return 0;
}
