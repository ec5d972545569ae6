// Bytes as the save file's content (Base64 of the record's JSON) and as the decoded JSON text, read
// the way start-up reads them; whatever is read must write back and read again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"

namespace {

using game::PlayerProgress;
using game::PlayerProgressHelper;

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "save file round trip: %s\n  written: %s\n  read back: %s\n", what, first.c_str(),
                 second.c_str());
    std::abort();
}

void CheckRoundTrip(PlayerProgress first) {
    first.FillData();
    const std::string written = PlayerProgressHelper::ToJsonText(first);
    auto second = PlayerProgressHelper::FromFileContent(game::SaveEncoding::Encode(written));
    if (!second) Fail("the written record does not read back", written, "(nothing)");
    second->FillData();
    const std::string again = PlayerProgressHelper::ToJsonText(*second);
    if (again != written) Fail("the record read back differs", written, again);
    if (second->appQuitDateTime != first.appQuitDateTime)
        Fail("the quit time read back differs", written, again);
}

// Names a real save refers to, so those fields read as assets rather than none.
bool RegisterSavedAssets() {
    engine::Log::SetEcho(false);
    for (const std::string theme : {"Light", "Dark"}) {
        for (int i = 1; i <= 11; ++i)
            engine::MaterialLibrary::Register(theme + (i < 10 ? "_Piece_0" : "_Piece_") + std::to_string(i),
                                              engine::Color(1, 0.5f, 0.5f));
        engine::FontLibrary::Register(theme + "_PieceFont", "DejaVuSans-Bold.ttf", true);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = RegisterSavedAssets();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::Log::BeginCapture();
    if (auto record = PlayerProgressHelper::FromFileContent(bytes)) CheckRoundTrip(*record);
    if (auto record = PlayerProgressHelper::FromJsonText(bytes)) CheckRoundTrip(*record);
    engine::Log::EndCapture();
    return 0;
}
