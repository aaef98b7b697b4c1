#pragma once
// Members for round trips and fuzzing: project files, a dictionary when the system has one, and made
// data aimed at the coders' corners (runs, 0x90 escapes, incompressible bytes, a full dictionary).
#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

struct Member {
    std::string name;
    std::vector<std::uint8_t> data;
};

std::vector<Member> corpus();

} // namespace codectest
