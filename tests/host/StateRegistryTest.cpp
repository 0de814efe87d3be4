// State registry: a switch asked for inside a state's call waits until the call returns,
// the old state goes before the new one is made, and unknown names are said once.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/GameState.h"
#include "host/StateRegistry.h"

namespace {

// What the states did, in order, and how many live at once.
std::vector<std::wstring> events;
int liveStates = 0;
int mostLiveStates = 0;

// An application whose only work is the registry's: states are made and switched by it.
class RegistryApplication : public Application {
public:
    void init(CmdLineParams&) override {}
    void processAudio(const float*, float*, int) override {}
    void run() override {}
    void quit() override {}
    void quitWithStatus(int) override {}
    void setMousePosition(const TwoFloats&) override {}
    void changeState(std::wstring name, std::wstring) override { states.changeState(name); }
    void registerState(const std::wstring& name, GameStateCreatorBase* creator, bool startState) override {
        states.registerState(name, creator, startState);
    }
    std::uint32_t ticks() override { return 0; }
    AppSettings& settings() override { return appSettings; }
    LoadList& loadList() override { return *list; }
    std::shared_ptr<GlobalData> globalData() override { return nullptr; }
    TwoFloats& gameSize() override { return size; }

    StateRegistry states{*this};

private:
    AppSettings appSettings;
    LoadList* list = nullptr;  // never asked for here
    TwoFloats size{1280.0f, 720.0f};
};

// Logs its making, its calls and its end. A click asks for the state named in `next` and
// then goes on writing into its own heap-held members, which a switch made at once would
// already have freed.
class Worker : public GameState {
public:
    Worker(Application* application, std::shared_ptr<Sounder>, std::wstring ownName)
        : GameState(application), ownName(std::move(ownName)) {
        events.push_back(this->ownName + L" made");
        mostLiveStates = std::max(mostLiveStates, ++liveStates);
    }
    ~Worker() override {
        events.push_back(ownName + L" destroyed");
        --liveStates;
    }
    void draw(std::shared_ptr<Drawer>) override {}
    std::wstring name() override { return ownName; }
    void mousePressed(int button, const TwoFloats&) override {
        events.push_back(ownName + L" pressed " + std::to_wstring(button));
        changeState(next, L"");
        clicks.push_back(button);
        events.push_back(ownName + L" still here after " + std::to_wstring(clicks.size()) + L" click");
    }

    std::wstring next = L"Second";

private:
    std::wstring ownName;
    std::vector<int> clicks;
};

template <const wchar_t* Name>
class NamedCreator : public GameStateCreatorBase {
public:
    std::shared_ptr<GameState> create(Application* application, std::shared_ptr<Sounder> sounder) override {
        return std::make_shared<Worker>(application, sounder, Name);
    }
};
constexpr wchar_t firstName[] = L"First";
constexpr wchar_t secondName[] = L"Second";

// A state whose destructor asks for "Second", as a state that leaves for another screen
// whenever it goes would.
class Clinging : public Worker {
public:
    Clinging(Application* application, std::shared_ptr<Sounder> sounder)
        : Worker(application, sounder, L"Clinging") {}
    ~Clinging() override { changeState(L"Second", L""); }
};

// A state whose constructor at once asks for "Second".
class Impatient : public Worker {
public:
    Impatient(Application* application, std::shared_ptr<Sounder> sounder)
        : Worker(application, sounder, L"Impatient") {
        changeState(L"Second", L"");
    }
};

class StateRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        liveStates = 0;
        mostLiveStates = 0;
        app.registerState(L"First", &first, true);
        app.registerState(L"Second", &second, false);
        app.registerState(L"Impatient", &impatient, false);
        app.registerState(L"Clinging", &clinging, false);
    }

    void click(int button) {
        app.states.deliver([&](GameState& state) { state.mousePressed(button, TwoFloats(1.0f, 2.0f)); });
    }

    NamedCreator<firstName> first;
    NamedCreator<secondName> second;
    GameStateCreator<Impatient> impatient;
    GameStateCreator<Clinging> clinging;
    RegistryApplication app;
};

}  // namespace

TEST_F(StateRegistryTest, AStateGoesOnAfterAskingForASwitchAndIsReplacedWhenItsCallReturns) {
    app.changeState(L"-start state-", L"");
    ASSERT_NE(app.states.current(), nullptr);
    events.clear();

    click(1);
    const std::vector<std::wstring> expected = {
        L"First pressed 1", L"First still here after 1 click",
        L"First destroyed",  // the old state goes first...
        L"Second made",      // ...then the new one is made
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(app.states.current()->name(), L"Second");
    EXPECT_EQ(mostLiveStates, 1);
}

TEST_F(StateRegistryTest, TheNextCallOfTheSameEventReachesTheNewState) {
    app.changeState(L"First", L"");
    events.clear();
    // Two actions of one key, as the application delivers them: one call each.
    click(1);
    click(2);
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[4], L"Second pressed 2");
}

TEST_F(StateRegistryTest, ASwitchAskedForOutsideAStateCallHappensAtOnce) {
    app.changeState(L"First", L"");
    EXPECT_EQ(app.states.current()->name(), L"First");
    app.changeState(L"Second", L"");
    EXPECT_EQ(app.states.current()->name(), L"Second");
    const std::vector<std::wstring> expected = {L"First made", L"First destroyed", L"Second made"};
    EXPECT_EQ(events, expected);
}

TEST_F(StateRegistryTest, ASwitchAskedForByANewStatesConstructorFollowsItsMaking) {
    app.changeState(L"First", L"");
    app.changeState(L"Impatient", L"");
    const std::vector<std::wstring> expected = {L"First made", L"First destroyed", L"Impatient made",
                                                L"Impatient destroyed", L"Second made"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(app.states.current()->name(), L"Second");
    EXPECT_EQ(mostLiveStates, 1);
}

TEST_F(StateRegistryTest, AnUnknownNameIsReportedOnceNamingItAndChangesNothing) {
    std::ostringstream errors;
    std::streambuf* const previous = std::cerr.rdbuf(errors.rdbuf());
    app.changeState(L"First", L"");
    GameState* const before = app.states.current().get();
    events.clear();
    // Asked for inside a state's call and outside one, twice each.
    static_cast<Worker*>(before)->next = L"Nowhere";
    click(1);
    click(1);
    app.changeState(L"Nowhere", L"");
    app.changeState(L"Elsewhere", L"");
    std::cerr.rdbuf(previous);

    EXPECT_EQ(app.states.current().get(), before);
    for (const std::wstring& event : events) EXPECT_EQ(event.find(L"made"), std::wstring::npos) << event;
    EXPECT_EQ(errors.str(),
              "Tundrelix: no state is registered under the name \"Nowhere\"\n"
              "Tundrelix: no state is registered under the name \"Elsewhere\"\n");
}

TEST(StateRegistry, TheStartStateBeforeOneIsNamedIsReportedOnceAndMakesNothing) {
    std::ostringstream errors;
    std::streambuf* const previous = std::cerr.rdbuf(errors.rdbuf());
    RegistryApplication app;
    app.changeState(StateRegistry::startStatePlaceholder, L"");
    app.changeState(StateRegistry::startStatePlaceholder, L"");
    std::cerr.rdbuf(previous);
    EXPECT_EQ(app.states.current(), nullptr);
    EXPECT_EQ(errors.str(), "Tundrelix: no start state is registered\n");
}

// Which creator makes the state of a name registered twice, and which name the start state
// is when two registrations carry the flag: the first creator of a name stays, the last
// flag wins, also when it comes with a name already registered.
TEST(StateRegistry, TheFirstCreatorOfANameStaysAndTheLastStartFlagWins) {
    NamedCreator<firstName> first;
    NamedCreator<secondName> second;
    struct Registration {
        const wchar_t* name;
        GameStateCreatorBase* creator;
        bool startState;
    };
    struct Case {
        const char* what;
        std::vector<Registration> registrations;
        std::wstring asked;      // the name changed to
        std::wstring madeBy;     // the name the making creator gives its state
        std::wstring startName;  // the start state's name afterwards
    };
    const Case cases[] = {
        {"one name, two creators", {{L"Play", &first, false}, {L"Play", &second, false}}, L"Play", L"First", L""},
        {"one name, two creators, the second flagged",
         {{L"Play", &first, false}, {L"Play", &second, true}},
         L"-start state-",
         L"First",
         L"Play"},
        {"two names flagged", {{L"A", &first, true}, {L"B", &second, true}}, L"-start state-", L"Second", L"B"},
        {"two names flagged, the first again last",
         {{L"A", &first, true}, {L"B", &second, true}, {L"A", &second, true}},
         L"-start state-",
         L"First",
         L"A"},
        {"a flag, then a name without one",
         {{L"A", &first, true}, {L"B", &second, false}},
         L"-start state-",
         L"First",
         L"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        RegistryApplication app;
        for (const Registration& r : c.registrations) app.registerState(r.name, r.creator, r.startState);
        EXPECT_EQ(app.states.startStateName(), c.startName);
        app.changeState(c.asked, L"");
        ASSERT_NE(app.states.current(), nullptr);
        EXPECT_EQ(app.states.current()->name(), c.madeBy);
    }
}

// The registry lets go of its state: a switch the going state's destructor asks for is
// dropped, so that no state is made inside clear() and none is left behind it.
TEST_F(StateRegistryTest, ClearingReleasesAStateThatAsksForASwitchAsItGoesAndMakesNoOther) {
    app.changeState(L"Clinging", L"");
    ASSERT_EQ(app.states.current()->name(), L"Clinging");
    events.clear();
    app.states.clear();
    EXPECT_EQ(app.states.current(), nullptr);
    EXPECT_EQ(events, std::vector<std::wstring>{L"Clinging destroyed"});
    EXPECT_EQ(liveStates, 0);
    // Nothing was kept for later either: the registry knows no names any more.
    ::testing::internal::CaptureStderr();
    app.changeState(L"First", L"");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tundrelix: no state is registered under the name \"First\"\n");
    EXPECT_EQ(app.states.current(), nullptr);
    EXPECT_EQ(liveStates, 0);

    // And so when the registry itself goes.
    events.clear();
    {
        RegistryApplication other;
        other.registerState(L"Clinging", &clinging, true);
        other.registerState(L"Second", &second, false);
        other.changeState(L"-start state-", L"");
        ASSERT_EQ(liveStates, 1);
    }
    EXPECT_EQ(events, (std::vector<std::wstring>{L"Clinging made", L"Clinging destroyed"}));
    EXPECT_EQ(liveStates, 0);
}

// The switch listener hears of every switch once, when the state that ends it is current
// and no state's call runs: after the call that asked for it has returned, and only for the
// last state of a chain (a constructor that asks for another state at once); a call that
// asks for no switch is no switch.
TEST_F(StateRegistryTest, TheSwitchListenerHearsOfEachSwitchOnceWithItsLastStateCurrent) {
    app.states.setSwitchListener([this] {
        events.push_back(L"listener sees " + app.states.current()->name());
    });
    app.changeState(L"First", L"");
    app.changeState(L"Impatient", L"");
    click(1);
    // A call that asks for nothing switches nothing.
    app.states.deliver([](GameState& state) { state.mouseMoved(TwoFloats(3.0f, 4.0f)); });
    const std::vector<std::wstring> expected = {
        L"First made",
        L"listener sees First",
        L"First destroyed",
        L"Impatient made",
        L"Impatient destroyed",
        L"Second made",
        L"listener sees Second",
        L"Second pressed 1",
        L"Second still here after 1 click",
        L"Second destroyed",
        L"Second made",
        L"listener sees Second",
    };
    EXPECT_EQ(events, expected);
}

// A name registered without a creator is as good as none: asked for, it is reported once
// and the current state stays (the first creator of a name stays even when it is none).
TEST_F(StateRegistryTest, ANameRegisteredWithoutACreatorIsReportedAndChangesNothing) {
    app.registerState(L"Empty", nullptr, false);
    app.registerState(L"Empty", &second, false);
    app.changeState(L"First", L"");
    GameState* const before = app.states.current().get();
    ::testing::internal::CaptureStderr();
    app.changeState(L"Empty", L"");
    app.changeState(L"Empty", L"");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tundrelix: no state is registered under the name \"Empty\"\n");
    EXPECT_EQ(app.states.current().get(), before);
}
