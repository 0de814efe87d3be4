// Replay: the byte stream of a game's input, its appending and its walk.
#include "game/replays/Replay.h"

#include <algorithm>
#include <cstring>

namespace {

// An hour at 60 updates a second, each with a new target (9 bytes) and a run of one (3).
constexpr std::size_t hourUpdates = 60 * 60 * 60;
// 216000 updates at 12 bytes come to 2592000 bytes of reserved input.
constexpr std::size_t steeredUpdateBytes = 12;
// Bytes of a record without its tag.
constexpr std::size_t floatBytes = 4;
constexpr std::size_t keyBytes = 3;      // modifier, action index, key index
// A four-byte button number and two four-byte floats.
constexpr std::size_t buttonBytes = 12;  // button, position
constexpr std::size_t runBytes = 2;

}  // namespace

void Replay::reserveForAnHour() {
    input.reserve(hourUpdates * steeredUpdateBytes);
    checks.reserve(hourUpdates);
    names.reserve(maxNames);
}

bool Replay::room(std::size_t bytes) const {
    // Asked for a whole record before its first byte is appended, so a refusal never leaves half a
    // record in the stream.
    return input.size() + bytes <= maxInputBytes;
}

void Replay::putFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putInt(bits);
}

void Replay::putInt(std::uint32_t value) {
    // Lowest byte first, as intAt reads it back: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t Replay::intAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

float Replay::floatAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::uint32_t bits = intAt(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int Replay::nameIndex(const std::wstring& name) {
    if (name.size() > maxNameLength) return -1;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<int>(found - names.begin());
    // With at most 255 names the highest index is 254, so an index fits the single byte addKey
    // gives it.
    if (names.size() >= maxNames) return -1;
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
}

bool Replay::addTarget(const TwoFloats& target) {
    if (!room(1 + 2 * floatBytes) || targetBeforeUpdate) return false;
    targetBeforeUpdate = true;
    input.push_back(targetTag);
    putFloat(target.x);
    putFloat(target.y);
    // Closes the current run. Without this the next update would be counted in a run that stands
    // before this target, and the walk would hand out the update first and the target after it.
    lastRun = SIZE_MAX;
    return true;
}

bool Replay::addKey(bool pressed, const std::wstring& action, const std::wstring& key, Modifier modifier) {
    // The false asks about the events limit; a target waiting for the same update does not count
    // towards it.
    if (!room(1 + keyBytes) || inputFullBeforeUpdate(false)) return false;
    const int actionIndex = nameIndex(action);
    const int keyIndex = nameIndex(key);
    if (actionIndex < 0 || keyIndex < 0) return false;
    ++eventsBeforeUpdate;
    input.push_back(pressed ? keyPressedTag : keyReleasedTag);
    input.push_back(static_cast<std::uint8_t>(modifier));
    input.push_back(static_cast<std::uint8_t>(actionIndex));
    input.push_back(static_cast<std::uint8_t>(keyIndex));
    lastRun = SIZE_MAX;
    return true;
}

bool Replay::addButton(bool pressed, int button, const TwoFloats& position) {
    if (!room(1 + buttonBytes) || inputFullBeforeUpdate(false)) return false;
    ++eventsBeforeUpdate;
    input.push_back(pressed ? mousePressedTag : mouseReleasedTag);
    // The cast keeps the bits of a negative number, and Cursor::next casts them back to int.
    putInt(static_cast<std::uint32_t>(button));
    putFloat(position.x);
    putFloat(position.y);
    lastRun = SIZE_MAX;
    return true;
}

bool Replay::addPause(bool paused) {
    if (!room(1) || inputFullBeforeUpdate(false)) return false;
    ++eventsBeforeUpdate;
    input.push_back(paused ? pausedTag : resumedTag);
    lastRun = SIZE_MAX;
    return true;
}

bool Replay::addUpdate(std::uint8_t check) {
    if (checks.size() >= maxUpdates) return false;
    targetBeforeUpdate = false;
    eventsBeforeUpdate = 0;
    // An update with nothing new since the one before joins that one's run.
    if (lastRun != SIZE_MAX) {
        // The count sits in the two bytes after the tag, low byte first. A run of 255 is FF 00 and
        // becomes 00 01 when one more update joins; at 65535 it is full and a new run record is
        // opened below.
        const std::uint32_t run = input[lastRun + 1] | (static_cast<std::uint32_t>(input[lastRun + 2]) << 8);
        if (run < maxRun) {
            input[lastRun + 1] = static_cast<std::uint8_t>(run + 1);
            input[lastRun + 2] = static_cast<std::uint8_t>((run + 1) >> 8);
            checks.push_back(check);
            return true;
        }
    }
    // Checked only here because joining a run adds no input bytes: updates without new input can
    // still be kept when the stream is full.
    if (!room(1 + runBytes)) return false;
    // Taken before the tag is appended, so that it is the offset of the tag itself.
    lastRun = input.size();
    input.push_back(runTag);
    input.push_back(1);
    input.push_back(0);
    checks.push_back(check);
    return true;
}

bool Replay::operator==(const Replay& other) const {
    if (start.randomCounter != other.start.randomCounter || !(start.area == other.start.area) ||
        std::memcmp(start.pitches, other.start.pitches, sizeof start.pitches) != 0 ||
        end.score != other.end.score || end.updates != other.end.updates ||
        end.checksum != other.end.checksum || checks != other.checks)
        return false;
    // The streams may name their names in another order: compared input by input.
    Cursor mine(*this);
    // Each cursor resolves indices through its own replay's table, so the same name may have index
    // 0 in one and 3 in the other.
    Cursor theirs(other);
    Input a, b;
    for (;;) {
        const bool more = mine.next(a);
        // One stream ending before the other makes the games different, even if everything up to
        // there agreed.
        if (more != theirs.next(b)) return false;
        if (!more) return true;
        if (a.kind != b.kind || !(a.position == b.position) || a.button != b.button ||
            a.modifier != b.modifier || a.check != b.check || a.update != b.update)
            return false;
        // Compares the text, not the pointers, which lead into two different tables. Both are null
        // for inputs that carry no name.
        if ((a.action == nullptr) != (b.action == nullptr) || (a.action && *a.action != *b.action))
            return false;
        if ((a.key == nullptr) != (b.key == nullptr) || (a.key && *a.key != *b.key)) return false;
    }
}

bool Replay::Cursor::next(Input& out) {
    // Clears what the previous input left in the caller's object, so fields this kind doesn't use
    // hold their defaults; operator== relies on that when it compares every field.
    out = Input();
    const std::vector<std::uint8_t>& bytes = replay->input;
    // A run is handed out one update at a time, before any further byte is read. The check comes
    // from the separate list, where update 1 has index 0.
    if (runLeft > 0) {
        --runLeft;
        out.kind = Kind::update;
        out.update = ++updates;
        out.check = replay->checks[updates - 1];
        return true;
    }
    if (offset >= bytes.size()) return false;
    const std::uint8_t tag = bytes[offset++];
    switch (tag) {
        case targetTag:
            out.kind = Kind::target;
            out.position = TwoFloats(floatAt(bytes, offset), floatAt(bytes, offset + floatBytes));
            offset += 2 * floatBytes;
            return true;
        case keyPressedTag:
        case keyReleasedTag:
            out.kind = tag == keyPressedTag ? Kind::keyPressed : Kind::keyReleased;
            out.modifier = static_cast<Modifier>(bytes[offset]);
            // The pointers lead into the replay's table, not to copies.
            out.action = &replay->names[bytes[offset + 1]];
            out.key = &replay->names[bytes[offset + 2]];
            offset += keyBytes;
            return true;
        case mousePressedTag:
        case mouseReleasedTag:
            out.kind = tag == mousePressedTag ? Kind::mousePressed : Kind::mouseReleased;
            out.button = static_cast<int>(intAt(bytes, offset));
            out.position = TwoFloats(floatAt(bytes, offset + 4), floatAt(bytes, offset + 8));
            offset += buttonBytes;
            return true;
        case pausedTag:
            out.kind = Kind::paused;
            return true;
        case resumedTag:
            out.kind = Kind::resumed;
            return true;
        case runTag:
            runLeft = bytes[offset] | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8);
            offset += runBytes;
            // A run record is no input itself, so the call goes on to its first update: a run of 3
            // sets runLeft to 3 and returns with 2 left. As addUpdate starts each run at 1, this
            // goes only one call deep.
            return next(out);
        default:
            // The length of an unknown record can't be known, so the walk can't step over it.
            // Moving to the end makes later calls return false too.
            offset = bytes.size();
            return false;
    }
}
