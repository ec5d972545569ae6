// The cost of one save of a full 4x4 record (a long game: sixteen pieces, a node-data table up to
// 4096): the text and its Base64, the atomic write with and without its syncs, and the whole save as
// the game does it (the check of the file it replaces, the backup link, the write); and a save made
// during play split in two: what the frame thread pays to hand it over, and what the writer thread
// then spends on it; and what the frame thread pays for a save that a newer one replaces before it
// is written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"

namespace {

using game::PlayerProgress;
using game::PlayerProgressHelper;

PlayerProgress FullRecord() {
    PlayerProgress p;
    p.Level = 57;
    p.globalLevelDoneCount = 80;
    p.tutorialDone = true;
    p.appQuitTime = 1063702812.123456789;
    p.PlayerLevel = 12;
    p.CurrentExp = 345;
    p.level4x4Unlocked = true;
    p.levelSaved = true;
    p.BestScore = 98765;
    game::LevelProgress level;
    level.LevelSize = 4;
    level.ExtraMoves = 2;
    level.CurrentScore = 4321;
    auto body = engine::MaterialLibrary::Register("Bench_Piece", engine::Color(0.25f, 0.5f, 0.75f));
    auto font = engine::FontLibrary::Register("Bench_PieceFont", "DejaVuSans-Bold.ttf", true);
    for (std::int64_t value = 2; value <= 4096; value *= 2) {
        game::NodeData d;
        d.NodeType = value;
        d.NodeMeshMaterial = body;
        d.MergePartcileMat = body;
        d.TrailMaterial = body;
        d.FontAsset = font;
        d.NodeColor = engine::Color(0.9f, 0.8f, 0.7f, 1);
        d.NodeText = std::to_string(value);
        level.NodesData.push_back(d);
    }
    for (int i = 0; i < 16; ++i) level.Nodes.push_back(std::int64_t{2} << (i % 11));
    level.PossibleNodes = {2, 4, 8, 16, 32, 64};
    level.MonitoredNumbers = {128, 256};
    p.levelProgress = level;
    return p;
}

// A folder on the disk the game would save to (the build folder), not a memory file system.
struct BenchData {
    BenchData() : path(std::filesystem::current_path() / "mergeline-bench-data") {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::DataDirectory::SetOverride(path);
        engine::Log::SetEcho(false);
    }
    ~BenchData() {
        engine::DataDirectory::SetOverride({});
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

void BM_SaveEncodeFull4x4(benchmark::State& state) {
    const PlayerProgress record = FullRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string content = game::SaveEncoding::Encode(PlayerProgressHelper::ToJsonText(record));
        bytes = content.size();
        benchmark::DoNotOptimize(content);
    }
    state.counters["file bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveEncodeFull4x4)->Unit(benchmark::kMicrosecond);

// Write, fsync, rename, fsync of the folder.
void BM_SaveAtomicWriteWithSync(benchmark::State& state) {
    BenchData data;
    const std::string content = game::SaveEncoding::Encode(PlayerProgressHelper::ToJsonText(FullRecord()));
    for (auto _ : state) benchmark::DoNotOptimize(engine::WriteFileAtomic(data.path / "vexpp", content));
}
BENCHMARK(BM_SaveAtomicWriteWithSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same steps without the two syncs: the difference is what durability costs.
void BM_SaveAtomicWriteWithoutSync(benchmark::State& state) {
    BenchData data;
    const std::string content = game::SaveEncoding::Encode(PlayerProgressHelper::ToJsonText(FullRecord()));
    const std::filesystem::path target = data.path / "vexpp", temp = data.path / "vexpp.tmp-bench";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, content.data(), content.size()));
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
    }
}
BENCHMARK(BM_SaveAtomicWriteWithoutSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the game pays per save: copy the record, make its text and encoding, read the file it
// replaces (checked only when this run did not write it last), link it as the backup, write the new
// one.
void BM_SavePlayerProgressFull4x4(benchmark::State& state) {
    BenchData data;
    const PlayerProgress record = FullRecord();
    PlayerProgressHelper::SavePlayerProgress(record);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerProgressHelper::SavePlayerProgress(record));
}
BENCHMARK(BM_SavePlayerProgressFull4x4)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A save made during play: the frame thread copies the record and queues it (timed); the writer
// thread makes its text and encoding, reads the old file, links the backup and writes with both
// syncs (counted as "writer us", the mean over the runs, and "writer max us").
void BM_SaveQueuedFull4x4(benchmark::State& state) {
    BenchData data;
    const PlayerProgress live = FullRecord();
    PlayerProgressHelper::SavePlayerProgress(live);
    engine::BackgroundWriter& writer = engine::BackgroundWriter::Shared();
    writer.TakeResults();
    double writerSeconds = 0, writerMax = 0;
    long writes = 0;
    for (auto _ : state) {
        PlayerProgress record = live;
        benchmark::DoNotOptimize(PlayerProgressHelper::QueueSave(record));
        state.PauseTiming();
        writer.WaitUntilIdle();
        for (const auto& result : writer.TakeResults()) {
            const double took = std::chrono::duration<double>(result.took).count();
            writerSeconds += took;
            writerMax = std::max(writerMax, took);
            ++writes;
        }
        state.ResumeTiming();
    }
    state.counters["writer us"] = writes ? writerSeconds / static_cast<double>(writes) * 1e6 : 0;
    state.counters["writer max us"] = writerMax * 1e6;
}
// A fixed count: the timed part is short next to the wait for the writer, which is not timed.
BENCHMARK(BM_SaveQueuedFull4x4)->Unit(benchmark::kMicrosecond)->Iterations(300);

// What the frame thread pays for a save queued while the writer is busy with an older one, as during
// play: the save waiting before it gives way, and only the last one is written.
void BM_SaveQueuedBehindABusyWriter(benchmark::State& state) {
    BenchData data;
    const PlayerProgress live = FullRecord();
    PlayerProgressHelper::SavePlayerProgress(live);
    engine::BackgroundWriter& writer = engine::BackgroundWriter::Shared();
    writer.Hold();
    for (auto _ : state) benchmark::DoNotOptimize(PlayerProgressHelper::QueueSave(live));
    writer.Release();
    PlayerProgressHelper::FinishSaves();
}
BENCHMARK(BM_SaveQueuedBehindABusyWriter)->Unit(benchmark::kMicrosecond);

}  // namespace
