// GameCounter: named integer score counters; the score is the total of the counting ones.
//
// The play state adds to "Enemy Killed" on every kill, shows total() as the score and
// resets all counters when a game starts. A counter may carry milestones: multiples of which
// its value notifies a listener.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class GameCounter {
public:
    // Told when a counter's value reaches a multiple of one of its milestones.
    class MilestoneListener {
    public:
        virtual ~MilestoneListener() = default;
        virtual void milestoneReached(const std::wstring& counterName, int value) = 0;
    };

    struct Counter {
        int value = 0;
        std::vector<int> milestones;
        std::vector<MilestoneListener*> milestoneListeners;  // parallel to milestones; not owned
        bool countsTowardsTotal = false;
    };

    // Adds `amount` to the named counter, making it first (value 0, counting as given) when
    // it does not exist; an existing counter keeps its flag. Then notifies the listener of
    // every milestone that divides the new value.
    void add(const std::wstring& name, int amount, bool countsTowardsTotal);
    // Sum of the values of the counting counters; 0 when there are none.
    int total() const;
    // Sets every value to 0; counters, flags and milestones stay.
    void resetAll();

    // The named counter, or null.
    std::shared_ptr<Counter> find(const std::wstring& name) const;
    std::map<std::wstring, std::shared_ptr<Counter>>& counters() { return counterMap; }

private:
    std::map<std::wstring, std::shared_ptr<Counter>> counterMap;
};
