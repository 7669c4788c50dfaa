/*
 * Builds an on-screen console from JSON: a page of buttons for each debug option category, and one
 * page of profiler times. Update runs at each frame start in debug builds and toggles the console
 * on a key or on repeated corner taps. Changing page replaces the whole overlay, after which
 * listeners are attached by child name, so the names in Layout and BuildOverlay must agree. One
 * State object holds the overlay, the page and the tap times between frames.
 */
#include "engine/ui/DebugConsole.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <nlohmann/json.hpp>

#include "engine/base/Build.h"
#include "engine/base/DebugOptions.h"
#include "engine/base/Log.h"
#include "engine/base/Profiler.h"
#include "engine/base/Ref.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"

namespace engine {

namespace {

using Json = nlohmann::json;

struct State {
    Ref<SceneObject> overlay;
    // Kept after Close, so that Open can return to the same page.
    std::string page;
    // Times of recent corner taps, oldest first.
    std::deque<double> cornerTaps;
    double profilerShownAt = -1;
    // Set when the console itself switched the profiler on, so Close leaves alone a profiler that
    // was already running.
    bool profilerTurnedOn = false;
};

State& state() {
    // Constructed at first use, so it exists no matter which static initializer or callback asks
    // for it first.
    static State s;
    return s;
}

const float kTabHeight = 110, kRowHeight = 120, kGap = 16, kMargin = 40;

Json Text(const std::string& name, const std::string& text, float size, const char* alignment,
          Json transform, Color color = {1, 1, 1, 1}) {
    // Markup is off so that option names show as written, and raycastTarget is off so that a label
    // does not take the tap meant for its button.
    return {{"name", name},
            {"rect", true},
            {"transform", std::move(transform)},
            {"components",
             {{{"type", "RichText"},
               {"text", text},
               {"fontSize", size},
               {"alignment", alignment},
               {"richText", false},
               {"color", {color.r, color.g, color.b, color.a}},
               {"raycastTarget", false}}}}};
}

Json Stretch() {
    return {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

// A button of the given width anchored at the top left of its parent.
Json Button(const std::string& name, const std::string& label, float x, float y, float width,
            float height, Color color) {
    return {{"name", name},
            {"rect", true},
            {"transform",
             {{"anchorMin", {0, 1}},
              {"anchorMax", {0, 1}},
              {"pivot", {0, 1}},
              {"anchoredPosition", {x, -y}},
              {"sizeDelta", {width, height}}}},
            {"components",
             {{{"type", "Image"}, {"color", {color.r, color.g, color.b, color.a}}},
              {{"type", "Button"}}}},
            {"children",
             {Text("Label", label, 40, "Center", Stretch(), Color{0.05f, 0.05f, 0.08f, 1})}}};
}

std::vector<std::string> Pages() {
    std::vector<std::string> pages = DebugOptions::Categories();
    // Added last and unconditionally, so the list is never empty and Open can use its front.
    pages.push_back(DebugConsole::kProfilerPage);
    return pages;
}

// The whole overlay for one page, built anew whenever the page changes.
Json Layout(const std::string& page) {
    const float width = static_cast<float>(Screen::Width());
    const float inner = width - 2 * kMargin;
    Json children = Json::array();
    children.push_back(
        {{"name", "Backdrop"},
         {"rect", true},
         {"transform", Stretch()},
         {"components", {{{"type", "Image"}, {"color", {0.06, 0.07, 0.09, 0.94}}}}}});
    children.push_back(Text("Title", "Debug console", 56, "Left",
                            {{"anchorMin", {0, 1}},
                             {"anchorMax", {1, 1}},
                             {"pivot", {0, 1}},
                             {"anchoredPosition", {kMargin, -kMargin}},
                             {"sizeDelta", {-2 * kMargin - 260, 100}}}));
    children.push_back(Button("Close", "Close", width - kMargin - 240, kMargin, 240, 100,
                              Color{0.85f, 0.85f, 0.85f, 1}));
    // Tabs, wrapping onto as many rows as they need.
    const std::vector<std::string> pages = Pages();
    // A width of 1080 leaves 1000 inside the margins, so 3 tabs fit in a row, each (1000 - 32) /
    // 3, or about 322.7, wide. The minimum of 1 keeps a narrow screen from dividing by zero.
    const int perRow = std::max(1, static_cast<int>(inner / 320));
    const float tabWidth =
        (inner - kGap * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
    float y = kMargin + 100 + kGap;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int col = static_cast<int>(i) % perRow;
        // The first tab stays on the starting row; with 3 to a row, the fourth moves y from 156 to
        // 282.
        if (i > 0 && col == 0) y += kTabHeight + kGap;
        const bool current = pages[i] == page;
        children.push_back(
            Button("Tab:" + pages[i], pages[i],
                   kMargin + static_cast<float>(col) * (tabWidth + kGap), y, tabWidth, kTabHeight,
                   current ? Color{1, 0.78f, 0.25f, 1} : Color{0.6f, 0.62f, 0.68f, 1}));
    }
    y += kTabHeight + 2 * kGap;
    if (page == DebugConsole::kProfilerPage) {
        children.push_back(Text("Profile", DebugConsole::ProfilerText(), 34, "TopLeft",
                                {{"anchorMin", {0, 0}},
                                 {"anchorMax", {1, 1}},
                                 {"pivot", {0, 1}},
                                 {"anchoredPosition", {kMargin, -y}},
                                 {"sizeDelta", {-2 * kMargin, -y - kMargin}}}));
    } else {
        for (const std::string& name : DebugOptions::Names(page)) {
            children.push_back(Button("Option:" + name, name, kMargin, y, inner, kRowHeight,
                                      Color{0.92f, 0.93f, 0.96f, 1}));
            y += kRowHeight + kGap;
        }
    }
    return {{"name", DebugConsole::kObjectName},
            {"rect", true},
            {"transform", Stretch()},
            // Below the ad overlay of the SDK stand-ins, so an ad shown from the
            // console covers it as it covers the game.
            {"components", {{{"type", "Canvas"}, {"sortingOrder", 31900}}}},
            {"children", children}};
}

void Listen(SceneObject& overlay, const std::string& child, std::function<void()> action) {
    // A name that is not found, or a child without a Button component, is passed over silently.
    Transform* t = overlay.GetTransform().Find(child);
    if (!t) return;
    // Qualified because the Button function above hides the class of that name in this scope.
    // Passing the overlay as owner ends the listener with it.
    if (auto* button = t->Owner().GetComponent<engine::Button>())
        button->AddListener(overlay, std::move(action));
}

void BuildOverlay(const std::string& page) {
    auto& s = state();
    // The old overlay goes first, so a page change does not leave two consoles stacked.
    if (s.overlay) Destroy(*s.overlay);
    SceneObject& overlay = Instantiator::FromJson(Layout(page), "<debug console>");
    // Keeps the console open across scene loads.
    SceneObject::DontDestroyOnLoad(overlay);
    s.overlay = overlay;
    s.page = page;
    Listen(overlay, "Close", [] { DebugConsole::Close(); });
    for (const std::string& p : Pages())
        Listen(overlay, "Tab:" + p, [p] { DebugConsole::ShowPage(p); });
    if (page != DebugConsole::kProfilerPage) {
        for (const std::string& name : DebugOptions::Names(page)) {
            // Page and name are captured by value, because both references may be gone or changed
            // by the time the button is tapped.
            Listen(overlay, "Option:" + name, [page, name] {
                Log::Message("DebugConsole:" + page + ":" + name);
                DebugOptions::Press(page, name);
            });
        }
    }
    // The layout has just printed fresh profiler text, so the one-second wait in Update starts
    // from here.
    s.profilerShownAt = Time::realtimeSinceStartup;
}

class ConsoleSubsystem : public Subsystem {
public:
    // After the SDK stand-ins and their overlay have had the frame start.
    int Order() const override { return 2; }
    void OnFrameStart() override { DebugConsole::Update(); }
};

ConsoleSubsystem subsystem;
// The comma expression makes the registration run during static initialization.
const bool registered = (RegisterSubsystem(subsystem), true);
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { DebugConsole::Reset(); });

}  // namespace

void DebugConsole::Open() {
    if (IsOpen()) return;
    const auto pages = Pages();
    const std::string& last = state().page;
    // The remembered page is used only while it is still listed; otherwise the first page opens.
    BuildOverlay(std::find(pages.begin(), pages.end(), last) != pages.end() ? last : pages.front());
}

void DebugConsole::Close() {
    auto& s = state();
    if (s.overlay) Destroy(*s.overlay);
    // Cleared at once, so IsOpen is false as soon as Close returns.
    s.overlay = nullptr;
    if (s.profilerTurnedOn) {
        Profiler::SetMode(Profiler::Mode::Off);
        s.profilerTurnedOn = false;
    }
}

void DebugConsole::Toggle() {
    if (IsOpen())
        Close();
    else
        Open();
}

bool DebugConsole::IsOpen() {
    return static_cast<bool>(state().overlay);
}

void DebugConsole::ShowPage(const std::string& page) {
    auto& s = state();
    // The phase times are gathered only while someone looks at them.
    if (page == kProfilerPage && !Profiler::IsOn()) {
        Profiler::SetMode(Profiler::Mode::Stats);
        s.profilerTurnedOn = true;
    }
    BuildOverlay(page);
}

const std::string& DebugConsole::Page() {
    return state().page;
}

bool DebugConsole::IsInCorner(Vector2 p) {
    // The square's side is a share of the shorter screen edge, so it has the same size in portrait
    // and landscape. It lies at low x and high y.
    const float side =
        static_cast<float>(std::min(Screen::Width(), Screen::Height())) * kCornerSize;
    return p.x <= side && p.y >= static_cast<float>(Screen::Height()) - side;
}

std::string DebugConsole::ProfilerText() {
    if (!Profiler::IsOn()) return "The profiler is off.";
    std::string out = "phase: mean ms / longest ms / frames\n";
    char line[160];
    for (const Profiler::PhaseTime& p : Profiler::LastSecond()) {
        // The size limit cuts an overlong phase name instead of writing past the buffer.
        std::snprintf(line, sizeof line, "%s: %.3f / %.3f / %u\n", p.name.c_str(),
                      p.meanMilliseconds, p.maxMilliseconds, p.frames);
        out += line;
    }
    return out;
}

void DebugConsole::Update() {
    // Other builds ignore the keys and taps, though code can still call Open.
    if (!Build::isDebugBuild) return;
    auto& s = state();
    bool toggle = Input::KeyWentDown("F1") || Input::KeyWentDown("`");
    if (Input::PointerWentDown() && IsInCorner(Input::PointerPosition())) {
        const double now = Time::realtimeSinceStartup;
        s.cornerTaps.push_back(now);
        // Taps are in time order, so the expired ones are all at the front. The one just added has
        // age 0 and stays.
        while (!s.cornerTaps.empty() && now - s.cornerTaps.front() > kCornerTapSeconds)
            s.cornerTaps.pop_front();
        if (static_cast<int>(s.cornerTaps.size()) >= kCornerTaps) {
            // Emptied so that the next toggle needs a full new series of taps.
            s.cornerTaps.clear();
            toggle = true;
        }
    }
    // Key and taps share one flag, so both in the same frame toggle once instead of opening and
    // closing.
    if (toggle) Toggle();
    // The profiler page reads the last second anew once a second.
    if (s.overlay && s.page == kProfilerPage &&
        Time::realtimeSinceStartup - s.profilerShownAt >= 1) {
        s.profilerShownAt = Time::realtimeSinceStartup;
        // Only the text is replaced, which spares rebuilding the overlay each second. Layout gives
        // this child its RichText.
        if (Transform* t = s.overlay->GetTransform().Find("Profile"))
            t->Owner().GetComponent<RichText>()->text = ProfilerText();
    }
}

void DebugConsole::Reset() {
    // The remembered page and any half-finished tap series are forgotten too.
    state() = State{};
}

}  // namespace engine
