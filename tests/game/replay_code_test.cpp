// The replay code's text: what is written is read back whole, and a code that was cut, changed, forged
// or made by another build or configuration is refused with a message that says which.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/base64.h"
#include "game/replay/replay_code.h"

using game::DecodeReplay;
using game::EncodeReplay;
using game::GestureStep;
using game::ReplayCode;
using game::ReplayGesture;

namespace {

GestureStep Step(GestureStep::Kind kind, int q = 0) {
    GestureStep s;
    s.kind = kind;
    s.q = static_cast<std::int16_t>(q);
    return s;
}

GestureStep Fix(bool vertical, int sense, int q) {
    GestureStep s = Step(GestureStep::Kind::Fix, q);
    s.vertical = vertical;
    s.sense = static_cast<std::int8_t>(sense);
    return s;
}

// A game of a few gestures with every kind of step: holds, a fix, follows at one speed and at changing
// speeds, misses, a release that fixes and follows, a tap, a press that ended the one before, one dropped.
ReplayCode SampleGame() {
    using K = GestureStep::Kind;
    ReplayCode code;
    code.build = game::BuildFingerprint();
    code.configuration = game::ConfigurationFingerprint();
    code.seed = 0xfedcba9876543210ull;
    code.drawsAtStart = 123456;
    code.columns = 4;
    code.rows = 4;
    code.level = 7;
    code.bestScore = 2543;
    code.playerLevel = 3;
    code.experience = 41;
    code.recordFlags = 5;
    code.tableCount = 6;
    code.lastPicks = {-1, 2, 0, -1, 1};
    code.preferences = R"({"hint":0})";
    code.soundSwitches = {{3, false}, {3, true}, {17, false}};
    code.handlerOrders = {{0x1234abcd, {2, 0, 1}}};
    ReplayGesture drag;
    drag.waitTicks = 95;
    drag.draws = 40;
    drag.check = 0xa7;
    drag.x = 3;
    drag.y = 2;
    drag.steps = {Step(K::Hold),        Step(K::Hold),        Fix(false, -1, -4),   Step(K::Follow, -8),
                  Step(K::Follow, -12), Step(K::Follow, -16), Step(K::Follow, -20), Step(K::Miss),
                  Step(K::Follow, -21), Step(K::Follow, -21), Step(K::Follow, -21)};
    GestureStep release = Step(K::Release, -32);
    release.follow = GestureStep::Follow::To;
    drag.steps.push_back(release);
    ReplayGesture flick;
    flick.waitTicks = 0;
    flick.draws = 97;
    flick.x = 0;
    flick.y = 0;
    GestureStep fast = Step(K::Release, 48);
    fast.fixes = true;
    fast.vertical = true;
    fast.sense = 1;
    fast.fixQ = 5;
    fast.follow = GestureStep::Follow::To;
    flick.steps = {fast};
    ReplayGesture tap;
    tap.waitTicks = 4000;
    tap.draws = 97;
    tap.x = 1;
    tap.y = 3;
    GestureStep end = Step(K::EndPress);
    end.inPressFrame = true;
    tap.steps = {end};
    ReplayGesture next;
    next.sameFrame = true;
    next.draws = 99;
    next.x = 2;
    next.y = 1;
    GestureStep missed = Step(K::Release);
    missed.follow = GestureStep::Follow::Miss;
    next.steps = {Fix(true, 1, 3), missed};
    ReplayGesture dropped;
    dropped.draws = 120;
    dropped.steps = {Step(K::Hold), Step(K::Abandon)};
    code.gestures = {drag, flick, tap, next, dropped};
    code.finished = true;
    code.moves = 2;
    code.score = 120;
    code.endCheck = 0x12345678;
    return code;
}

std::string ErrorOf(const std::string& text) {
    const game::ReplayDecodeResult read = DecodeReplay(text);
    EXPECT_FALSE(read.code) << "took: " << text;
    return read.error;
}

TEST(ReplayCode, ReadsBackWhatItWrote) {
    const ReplayCode code = SampleGame();
    const std::string text = EncodeReplay(code);
    const game::ReplayDecodeResult read = DecodeReplay(text);
    ASSERT_TRUE(read.code) << read.error;
    EXPECT_EQ(*read.code, code);
    EXPECT_EQ(game::ReplayIncompatibility(*read.code), "");
    // It can stand in a link as it is: nothing a URL would have to escape.
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
              std::string::npos);
    EXPECT_LT(text.size(), 220u) << "a handful of gestures takes a short line";
}

TEST(ReplayCode, TakesTheCodeOutOfALinkOrFromAroundWhiteSpace) {
    const std::string text = EncodeReplay(SampleGame());
    for (const std::string& form : {"https://example.org/mergeline/?replay=" + text,
                                    "https://example.org/?board=4&replay=" + text + "&x=1",
                                    "http://127.0.0.1:8000/?replay=" + text + "#top", "  " + text + "\n"}) {
        const game::ReplayDecodeResult read = DecodeReplay(form);
        ASSERT_TRUE(read.code) << form << ": " << read.error;
        EXPECT_EQ(*read.code, SampleGame());
    }
}

TEST(ReplayCode, RefusesACodeThatWasCutOrChanged) {
    const std::string text = EncodeReplay(SampleGame());
    std::string changedMove = text;
    changedMove[text.size() / 2] = changedMove[text.size() / 2] == 'A' ? 'B' : 'A';
    // The last character may carry only its high bits (the rest must be zero): the change flips its
    // highest, so the code still reads and only the checksum tells.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string changedCheck = text;
    changedCheck.back() = alphabet[alphabet.find(changedCheck.back()) ^ 32];
    struct Case {
        std::string what, text, says;
    };
    const Case cases[] = {
        {"one character changed", changedMove, "checksum does not match"},
        {"the checksum changed", changedCheck, "changed"},
        {"cut short", text.substr(0, text.size() - 5), "changed"},
        {"something added", text + "AAAA", "changed"},
        {"cut by four", text.substr(0, text.size() - 4), "changed"},
        {"cut to its start", text.substr(0, 7), "too short"},
        {"a space inside", text.substr(0, 20) + " " + text.substr(20), "characters no code has"},
        {"padding", text + "==", "characters no code has"},
        {"a foreign character", text.substr(0, 20) + "!" + text.substr(21), "characters no code has"},
        {"no prefix", text.substr(3), "not a replay code"},
        {"empty", "", "not a replay code"},
        {"a link without one", "https://example.org/?replay=", "not a replay code"},
        {"too long", "ml1" + std::string(game::kMaxReplayText + 10, 'A'), "too long"},
    };
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.text).find(c.says), std::string::npos) << c.what << ": " << ErrorOf(c.text);
}

TEST(ReplayCode, RefusesAForgedCodeWhoseValuesNoGameHas) {
    // Each is written with a good checksum, as someone who knows the format could: the values must
    // still be refused.
    auto forged = [](auto change) {
        ReplayCode code = SampleGame();
        change(code);
        return EncodeReplay(code);
    };
    const std::string cases[] = {
        forged([](ReplayCode& c) { c.columns = 40; }),
        forged([](ReplayCode& c) { c.rows = 1; }),
        forged([](ReplayCode& c) { c.gestures[0].x = 9; }),
        forged([](ReplayCode& c) { c.gestures[1].steps[0].q = 30000; }),
        forged([](ReplayCode& c) { c.tableCount = 500; }),
        forged([](ReplayCode& c) { c.soundSwitches.assign(game::kMaxReplaySoundSwitches + 1, {}); }),
    };
    for (const std::string& text : cases)
        EXPECT_NE(ErrorOf(text).find("values no recorded game has"), std::string::npos);
}

// The code's bytes written again with another format version in front, under a good checksum.
std::string WithVersion(const std::string& text, std::uint8_t version) {
    std::string base64 = text.substr(3);
    for (char& c : base64) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (base64.size() % 4) base64.push_back('=');
    std::string bytes = *engine::Base64Decode(base64);
    bytes.resize(bytes.size() - 4);
    bytes[0] = static_cast<char>(version);
    std::uint32_t sum = 2166136261u;
    for (unsigned char c : bytes) sum = (sum ^ c) * 16777619u;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(sum >> (8 * i)));
    std::string out = engine::Base64Encode(bytes);
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!out.empty() && out.back() == '=') out.pop_back();
    return "ml1" + out;
}

TEST(ReplayCode, RefusesACodeOfAnotherFormatVersionSayingSo) {
    const std::string text = EncodeReplay(SampleGame());
    ASSERT_TRUE(DecodeReplay(WithVersion(text, 2)).code) << "the helper keeps the code as it was";
    // Version 1 had no sound switches: its games cannot be replayed as they were played.
    EXPECT_NE(ErrorOf(WithVersion(text, 1)).find("another format (version 1); this build reads version 2"),
              std::string::npos)
        << ErrorOf(WithVersion(text, 1));
    EXPECT_NE(ErrorOf(WithVersion(text, 9)).find("version 9"), std::string::npos);
}

TEST(ReplayCode, SaysWhenAnotherBuildOrConfigurationRecordedIt) {
    ReplayCode otherBuild = SampleGame();
    otherBuild.build ^= 1;
    EXPECT_NE(game::ReplayIncompatibility(otherBuild).find("another build of the game"), std::string::npos);
    ReplayCode otherConfiguration = SampleGame();
    otherConfiguration.configuration ^= 1;
    EXPECT_NE(game::ReplayIncompatibility(otherConfiguration).find("another game configuration"),
              std::string::npos);
}

TEST(ReplayCode, ALongGameStaysALink) {
    // 200 drags of 30 frames each over three cells, at a finger's uneven speed: about 10 kB.
    ReplayCode code = SampleGame();
    code.gestures.clear();
    for (int i = 0; i < 200; ++i) {
        ReplayGesture g;
        g.waitTicks = 40 + i % 50;
        g.draws = static_cast<std::uint64_t>(i) * 30;
        g.x = static_cast<std::uint8_t>(i % 4);
        g.y = static_cast<std::uint8_t>(i / 4 % 4);
        g.steps.push_back(Step(GestureStep::Kind::Hold));
        g.steps.push_back(Fix(i % 2 == 1, 1, 4));
        for (int f = 0; f < 28; ++f) g.steps.push_back(Step(GestureStep::Kind::Follow, 4 + f * 44 / 27));
        GestureStep release = Step(GestureStep::Kind::Release, 16);
        release.follow = GestureStep::Follow::To;
        g.steps.push_back(release);
        code.gestures.push_back(g);
    }
    const std::string text = EncodeReplay(code);
    const game::ReplayDecodeResult read = DecodeReplay(text);
    ASSERT_TRUE(read.code) << read.error;
    EXPECT_EQ(*read.code, code);
    EXPECT_LT(text.size(), 12000u);
}

}  // namespace
