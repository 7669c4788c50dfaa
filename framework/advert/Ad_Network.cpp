/*
 * Completes start-up after one ExtTask wait, leaving initStep and hasInit unchanged.
 */
#include "framework/advert/Ad_Network.h"

#include "framework/core/ExtTask.h"

namespace Brightloom {

engine::Task<void> Ad_Network::Init() {
    co_await ExtTask::WaitInstant();
}

}  // namespace Brightloom
