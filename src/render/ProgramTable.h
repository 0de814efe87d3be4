// ProgramTable: a GL drawer's shader programs by name, the current one, and the uniform
// locations of each.
//
// Uniforms is the drawer's own set of uniforms, those it sets itself on every program: it
// holds their locations in one program (-1 where the program lacks one), found by
// Uniforms::of when the program enters the table, and names in Uniforms::attributes the
// vertex attributes the drawer's programs are linked with (bound to locations 0, 1, 2, ...).
// Uniforms a caller registers are kept by name beside them. The entry under the empty name
// has no program: it stands for drawing with none and is always there.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "frame/TextEncoding.h"
#include "render/GLCalls.h"

template <class Uniforms>
class ProgramTable {
public:
    struct Entry {
        std::uint32_t program = 0;
        Uniforms standard;
        std::map<std::wstring, int> uniforms;  // registered by name
    };

    ProgramTable() : currentEntry(&entries[L""]) {}
    ProgramTable(const ProgramTable&) = delete;
    ProgramTable& operator=(const ProgramTable&) = delete;

    const Entry& current() const { return *currentEntry; }
    const std::wstring& currentName() const { return currentKey; }

    // Enters a linked program under the name, deleting the one it replaces; true when the
    // replaced entry is the current one (the caller then selects it again).
    bool enter(const GLCalls& gl, const std::wstring& name, std::uint32_t program) {
        Entry& slot = entries[name];
        if (slot.program) gl.deleteProgram(slot.program);
        slot = Entry{};
        slot.program = program;
        slot.standard = Uniforms::of(gl, program);
        return currentEntry == &slot;
    }
    // Makes the named program current. An unknown name selects the fallback's entry instead,
    // or the empty one where the fallback has none: false then.
    bool select(const std::wstring& name, const std::wstring& fallback) {
        auto found = entries.find(name);
        const bool known = found != entries.end();
        if (!known) found = entries.find(fallback);
        if (found == entries.end()) found = entries.find(L"");
        currentKey = found->first;
        currentEntry = &found->second;
        return known;
    }
    // Deletes the named program (the empty entry stays); true when it was current, and the
    // empty entry is current now.
    bool remove(const GLCalls& gl, const std::wstring& name) {
        auto found = entries.find(name);
        if (found == entries.end() || name.empty()) return false;
        if (found->second.program) gl.deleteProgram(found->second.program);
        const bool wasCurrent = currentEntry == &found->second;
        entries.erase(found);
        if (wasCurrent) select(L"", L"");
        return wasCurrent;
    }
    // Looks the uniform up in the current program and keeps its location under its name.
    void registerUniform(const GLCalls& gl, const std::wstring& uniformName) {
        if (!currentEntry->program) return;
        currentEntry->uniforms[uniformName] =
            gl.uniformLocation(currentEntry->program, toUtf8(uniformName).c_str());
    }
    // The location of a uniform registered in the current program; nullptr when it is not.
    const int* registered(const std::wstring& uniformName) const {
        auto found = currentEntry->uniforms.find(uniformName);
        return found == currentEntry->uniforms.end() ? nullptr : &found->second;
    }

private:
    std::map<std::wstring, Entry> entries;
    Entry* currentEntry;
    std::wstring currentKey;
};
