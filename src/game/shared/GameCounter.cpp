// GameCounter: named score counters and their total.
#include "game/shared/GameCounter.h"

// The map lookup itself inserts a null pointer for a new name, which the next lines fill in.
void GameCounter::add(const std::wstring& name, int amount, bool countsTowardsTotal) {
    std::shared_ptr<Counter>& counter = counterMap[name];
    if (!counter) {
        counter = std::make_shared<Counter>();
        counter->countsTowardsTotal = countsTowardsTotal;
    }
    counter->value += amount;
    for (std::size_t i = 0; i < counter->milestones.size(); ++i) {
        int milestone = counter->milestones[i];
        // A milestone of 0 divides nothing; skipping it avoids a division by zero.
        if (milestone == 0 || i >= counter->milestoneListeners.size()) continue;
        // Only an exact multiple notifies: with a milestone of 50, going from 95 to 105 passes 100
        // unnoticed. A value of 0 counts as a multiple.
        if (counter->value % milestone == 0 && counter->milestoneListeners[i])
            counter->milestoneListeners[i]->milestoneReached(name, counter->value);
    }
}

int GameCounter::total() const {
    int sum = 0;
    for (const auto& [name, counter] : counterMap)
        if (counter->countsTowardsTotal) sum += counter->value;
    return sum;
}

// No listener is told of the reset.
void GameCounter::resetAll() {
    for (auto& [name, counter] : counterMap) counter->value = 0;
}

// Unlike add(), this never creates a counter. The result is shared with the map, so changes to it
// count in total().
std::shared_ptr<GameCounter::Counter> GameCounter::find(const std::wstring& name) const {
    auto it = counterMap.find(name);
    return it == counterMap.end() ? nullptr : it->second;
}
