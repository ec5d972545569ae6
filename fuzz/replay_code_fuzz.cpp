// Bytes as a replay code (a --replay argument, a ?replay= link): the reader either takes them or says
// why not; what it takes it writes back to the same code, and what it takes stays within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/replay/replay_code.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "replay code reader: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::ReplayDecodeResult read = game::DecodeReplay(text);
    if (!read.code) {
        if (read.error.empty()) Fail("a refusal without a message");
        return 0;
    }
    const game::ReplayCode& code = *read.code;
    if (code.gestures.size() > game::kMaxReplayGestures) Fail("more gestures than the limit");
    std::size_t steps = 0;
    for (const game::ReplayGesture& g : code.gestures) {
        if (g.x >= code.columns || g.y >= code.rows) Fail("a press outside the board");
        steps += g.steps.size();
    }
    if (steps > game::kMaxReplaySteps) Fail("more steps than the limit");
    if (code.soundSwitches.size() > game::kMaxReplaySoundSwitches) Fail("more sound switches than the limit");
    for (std::size_t i = 1; i < code.soundSwitches.size(); ++i)
        if (code.soundSwitches[i].effectsBefore < code.soundSwitches[i - 1].effectsBefore)
            Fail("sound switches out of order");
    const game::ReplayDecodeResult again = game::DecodeReplay(game::EncodeReplay(code));
    if (!again.code || !(*again.code == code)) Fail("a code that does not read back as itself");
    return 0;
}
