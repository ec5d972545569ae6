// mergeline in a web page: the browser's database behind the data directory, the configuration,
// then the game on the page's canvas. The page passes its address's query as arguments:
// ?seed=N repeats a run (as --seed does), ?board=3 or ?board=4 sizes the fresh boards (--board),
// ?replay=CODE plays a recorded game back on data of its own, in memory (--replay), ?date=YYYY-MM-DD
// deals today's board of that day (--date).
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/command_line.h"
#include "engine/hosts/web/web_host.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "game/audio/game_sounds.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/daily_board.h"
#include "game/core/motion.h"
#include "game/flow/game_scene.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"
#include "game/input/key_carry.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/tools/host_devices.h"

namespace {

// clang-format off
EM_JS(void, mergeline_page_failed, (const char* message), {
    const text = UTF8ToString(message);
    console.error('mergeline: ' + text);
    if (typeof mergelinePageFailed === 'function') mergelinePageFailed(text);
});
EM_JS(void, mergeline_page_music_wanted, (), { mergelineWeb.makeMusic(); });
EM_JS(void, mergeline_page_address, (char* buffer, int size), {
    stringToUTF8(location.origin + location.pathname, buffer, size);
});
EM_JS(int, mergeline_prefers_reduced_motion, (), {
    return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

struct PageOptions {
    std::uint64_t seed = 0;
    bool seeded = false;
    int board = 0;
    std::string replay;
    std::string date;
};

PageOptions options;
std::optional<game::ReplayCode> replay;
std::unique_ptr<engine::WebHost> host;

// Only what a page's address can sensibly carry; anything else is said once and left out.
PageOptions Read(int argc, char** argv) {
    PageOptions read;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i], value = argv[i + 1];
        if (name == "--seed") {
            if (auto seed = engine::ParseUnsigned(value, UINT64_MAX)) {
                read.seed = *seed;
                read.seeded = true;
                continue;
            }
        } else if (name == "--replay") {
            read.replay = std::string(value);
            continue;
        } else if (name == "--date") {
            if (game::daily_board::IsDate(value)) {
                read.date = std::string(value);
                continue;
            }
        } else if (name == "--board") {
            if (value == "3" || value == "4") {
                read.board = value[0] - '0';
                continue;
            }
        }
        engine::Log::Warning("page option " + std::string(name) + " " + std::string(value) + " ignored");
    }
    return read;
}

// The page draws text with its own copies of the fonts (web_host.js loads them): the program only has
// to find the files' names, so that each text names the cut its configuration asks for.
void NameThePagesFonts() {
    std::error_code error;
    std::filesystem::create_directories("/resources/fonts", error);
    // C's files, not a stream: the page has no other use for the stream library and its locales.
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        if (std::FILE* file = std::fopen((std::string("/resources/fonts/") + name).c_str(), "w"))
            std::fclose(file);
}

void Begin(bool storageKept) {
    if (!storageKept) engine::Log::Warning("progress is kept only while the page is open");
    if (game::Startup() != 0) {
        mergeline_page_failed("the game's configuration is broken (the browser's console says where)");
        return;
    }
    // The whole canvas, whatever its shape: the board and the HUD fit any screen.
    engine::WebHost::Options page;
    page.aspectWidth = page.aspectHeight = 0;
    host = std::make_unique<engine::WebHost>(page);
    engine::Scene& scene = host->GetScene();
    if (replay && !game::PrepareReplayData(*replay)) {
        mergeline_page_failed("the replay could not be set up in the page's memory");
        return;
    }
    game::InstallGameScene(scene, options.board, game::DevicesOf(*host));
    if (replay) game::InstallReplay(scene, *replay);
    host->Start();
}

}  // namespace

int main(int argc, char** argv) {
    options = Read(argc, argv);
    const std::uint64_t seed =
        options.seeded
            ? options.seed
            : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);
    game::daily_board::SetDate(options.date);
    // Until the player sets the Reduce motion switch, the page does as the browser is asked to.
    game::Motion::SetPlatformWish([] { return mergeline_prefers_reduced_motion() != 0; });
    engine::Resources::SetRoot("/resources");
    NameThePagesFonts();
    // The music loop is made in the page's idle time, not in its frames.
    game::GameSounds::MakeMusicInIdleTime([] { mergeline_page_music_wanted(); });
    char address[2048] = {};
    mergeline_page_address(address, sizeof address);
    game::ReplayRecorder::linkBase = std::string(address) + "?replay=";
    if (!options.replay.empty()) {
        std::string error;
        replay = game::ReadReplayArgument(options.replay, error);
        if (!replay) {
            mergeline_page_failed(("this replay cannot be played: " + error).c_str());
            return 0;
        }
        // A replay keeps nothing: its record and preferences live in memory, the player's stay as they are.
        engine::DataDirectory::SetOverride("/replay");
        Begin(true);
        return 0;
    }
    engine::DataDirectory::SetOverride("/data");
    engine::WebHost::MountStorage("/data", &Begin);
    return 0;  // the page's event loop runs the game from here on
}

// The C++ library's name demangler (some 50 KB of the program, 20 KB of it compressed) serves the page
// only for the message of an exception nobody catches: without it the browser's console shows the
// type's mangled name there, and a phone loads the page sooner.
extern "C" char* __cxa_demangle(const char* /*mangled*/, char* /*buffer*/, std::size_t* /*length*/,
                                int* status) {
    if (status) *status = -2;  // "not a mangled name": the caller prints the name as it is
    return nullptr;
}

// What the page's own scripts (and its browser test) ask of a game: its replay code so far, how the
// replay being watched stands, where a finger would touch something, and the board in play (numbers
// go into the caller's buffer, with no text to make); and the making of the music in the page's idle
// time.
namespace {

// A screen point (bottom-left origin) as the canvas's pixels from its top-left.
int CanvasPoint(engine::Vec2 point, std::int32_t* xy) {
    xy[0] = static_cast<std::int32_t>(std::lround(point.x));
    xy[1] = static_cast<std::int32_t>(std::lround(engine::Screen::height - point.y));
    return 1;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* mergeline_replay_code() {
    static std::string code;
    const game::ReplayRecorder* recorder = game::ReplayRecorder::Find();
    code = recorder ? recorder->LastGameCode() : std::string();
    if (code.empty() && recorder) code = recorder->CurrentGameCode();
    return code.c_str();
}
// Makes the music loop for about `milliseconds` more (the page's idle time); 1 once it is made.
EMSCRIPTEN_KEEPALIVE int mergeline_make_music(double milliseconds) {
    return game::GameSounds::MakeMusicFor(milliseconds / 1000.0) ? 1 : 0;
}
// Where a finger would touch a button of that name now, at its centre: x and y into `xy`, answering
// 1; 0 when no such button takes a touch there (or the game has not started).
EMSCRIPTEN_KEEPALIVE int mergeline_where(const char* name, std::int32_t* xy) {
    if (!host) return 0;
    for (engine::Button* button : host->GetScene().FindObjectsOfType<engine::Button>()) {
        if (button->Object().name != name || !button->IsActiveAndEnabled() || !button->IsInteractable())
            continue;
        const engine::Vec2 centre = engine::UILayout::FrameOf(button->Object()).ScreenRect().Center();
        const engine::Graphic* hit = engine::UIInput::HitTest(centre);
        if (hit && engine::Button::Owning(*hit) == button) return CanvasPoint(centre, xy);
    }
    return 0;
}
// The same for a cell of the board (column x from the left, row y from the bottom).
EMSCRIPTEN_KEEPALIVE int mergeline_where_cell(int x, int y, std::int32_t* xy) {
    const auto at = host ? game::KeyCarry::ScreenPointOf({x, y}) : std::nullopt;
    return at && !engine::UIInput::IsPointerOverBlockingUI(*at) ? CanvasPoint(*at, xy) : 0;
}
// The board in play: its columns and rows, the score, the extra moves, whether a touch picks a piece
// up now (1) or not, the gestures of the game recorded (in play, or the last one), then the pieces' values,
// column by column from the left, each from the bottom (0: an empty cell). Answers how many numbers it wrote,
// at most `size` (0: no board).
EMSCRIPTEN_KEEPALIVE int mergeline_board(std::int32_t* out, int size) {
    const game::GameplayManager* gameplay = host ? game::GameplayManager::Find() : nullptr;
    const game::Board* board = gameplay ? gameplay->currentBoard.Get() : nullptr;
    if (!board || board->ColumnCount() == 0 || size < 6) return 0;
    const game::InputManager* input = game::InputManager::Find();
    const game::ReplayRecorder* recorder = game::ReplayRecorder::Find();
    int n = 0;
    for (std::size_t value :
         {std::size_t(board->ColumnCount()), std::size_t(board->RowCount(0)),
          std::size_t(gameplay->CurrentScore), std::size_t(gameplay->extraMoves),
          std::size_t(input && input->ReadsGestures()), recorder ? recorder->Recording().gestures.size() : 0})
        out[n++] = static_cast<std::int32_t>(value);
    for (int x = 0; x < board->ColumnCount(); ++x)
        for (int y = 0; y < board->RowCount(x) && n < size; ++y) {
            const game::BoardSlot* slot = board->SlotAt(x, y);
            const game::Node* node = slot ? slot->CurrentNode.Get() : nullptr;
            out[n++] = static_cast<std::int32_t>(node ? node->Value() : 0);
        }
    return n;
}
EMSCRIPTEN_KEEPALIVE const char* mergeline_replay_state() {
    static std::string state;
    const game::ReplayPlayer* player = game::ReplayPlayer::Find();
    state = player ? player->Message() : std::string();
    return state.c_str();
}
}
