#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/harness/Harness.h"
#include "framework/core/ActionResult.h"
#include "framework/core/ActionResultMulti.h"
#include "framework/core/ActionResultSingle.h"
#include "framework/core/ExtTask.h"

using namespace Brightloom;
using engine::Task;

namespace {

Task<std::string> AnswerLater(int value) {
    co_await ExtTask::WaitFrames(1);
    co_return "later:" + std::to_string(value);
}

}  // namespace

TEST(ActionResult, OnlyTheLastInstalledHandlerAnswers) {
    engine::Harness h;
    ActionResultSingle<int, std::string> slot;
    slot.Set([](int v) { return Task<std::string>::FromResult("first:" + std::to_string(v)); });
    slot.Set(&AnswerLater);
    Task<std::string> answer = slot.Invoke(3, "ignored view");
    EXPECT_FALSE(answer.IsCompleted());
    h.Step();
    ASSERT_TRUE(answer.IsCompletedSuccessfully());
    EXPECT_EQ(answer.Result(), "later:3");
}

TEST(ActionResult, AnEmptySlotLogsOnceAndAnswersTheEmptyValue) {
    engine::Harness h;
    ActionResultSingle<int, int> slot;
    Task<int> answer = slot.Invoke(1);
    ASSERT_TRUE(answer.IsCompletedSuccessfully());
    EXPECT_EQ(answer.Result(), 0);
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Error),
              std::vector<std::string>{"task is null!, returns default(R)"});

    slot.Set([](int v) { return Task<int>::FromResult(v * 2); });
    slot.ClearAll();
    EXPECT_EQ(slot.Invoke(4).Result(), 0);
}

TEST(ActionResult, TheHandlersFailureIsTheAnswersFailure) {
    engine::Harness h;
    ActionResult<int, bool> slot;
    slot.Set([](int) -> Task<bool> { throw std::runtime_error("no answer"); });
    Task<bool> answer = slot.Invoke(0);
    ASSERT_TRUE(answer.IsFaulted());
    EXPECT_THROW(answer.Result(), std::runtime_error);
    EXPECT_EQ(h.Logs().Count(engine::LogType::Exception), 0u) << "not captured";
}

TEST(ActionResultMulti, ViewsAreCreatedOnFirstUseAndDroppedTogether) {
    engine::Harness h;
    ActionResultMulti<int, int> multi;
    multi.Set([](int v) { return Task<int>::FromResult(v + 1); }, "A");
    EXPECT_EQ(multi.actionResultMulti.size(), 1u);
    EXPECT_EQ(multi.Invoke(1, "A").Result(), 2);
    EXPECT_EQ(multi.Invoke(1, "B").Result(), 0) << "a new view is empty";
    EXPECT_EQ(multi.actionResultMulti.size(), 2u);
    multi.ClearView("A");
    EXPECT_EQ(multi.Invoke(1, "A").Result(), 0);
    multi.ClearAll();
    EXPECT_TRUE(multi.actionResultMulti.empty());
}
