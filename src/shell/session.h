#pragma once

#include <string>
#include <string_view>

// Runs a whole session in-process on the given input and returns everything
// it wrote. The exit status is always 1, so it is not returned.
std::string runSession(std::string_view input);
