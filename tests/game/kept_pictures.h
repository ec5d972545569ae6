// Where the tests that draw pictures keep them for a person to look at (and for the README's).
#pragma once

#include <cstdlib>
#include <filesystem>

namespace picture_test {

// The folder MERGELINE_PICTURES names; empty when it is unset or empty.
inline std::filesystem::path KeptPictures() {
    const char* keep = std::getenv("MERGELINE_PICTURES");
    return keep && *keep ? std::filesystem::path(keep) : std::filesystem::path();
}

}  // namespace picture_test
