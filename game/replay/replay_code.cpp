/*
 * Turns a recorded game into one line of text and back. EncodeReplay writes the fields in a fixed
 * order through Writer, adds a checksum over those bytes and spells the result in Base64 behind a
 * prefix; DecodeReplay undoes this from the outside in. ReadBody and ReadSteps must read in just
 * the order EncodeReplay and WriteSteps wrote, so a change to one side needs the same change on
 * the other. Running totals are stored as differences, for which both sides keep the same last
 * value. List lengths are checked against a limit before a list is filled.
 */
#include "game/replay/replay_code.h"

#include <algorithm>
#include <cstdio>

#include "engine/storage/base64.h"
#include "engine/storage/resources.h"

#if __has_include("mergeline_build_fingerprint.h")
#include "mergeline_build_fingerprint.h"
#else
// Builds made without the header all carry 0, so ReplayIncompatibility cannot tell them apart.
#define MERGELINE_BUILD_FINGERPRINT 0u
#endif

namespace game {
namespace {

// Stands outside the checksum; the number of the format is kVersion, the first byte of the encoded
// data.
constexpr std::string_view kPrefix = "ml1";
// 2: the sound switch's changes during the game, and the events' handler orders.
constexpr std::uint8_t kVersion = 2;
// A gesture of more steps than this is no finger's (about 9 minutes held at 60 frames a second).
constexpr std::uint64_t kMaxStepsPerGesture = 32'768;

// The 32-bit FNV-1a hash. Passing an earlier result as `hash` carries on from it: hashing "a" and
// then "b" gives the same as hashing "ab". The multiplication is meant to wrap.
std::uint32_t Fnv(std::string_view bytes, std::uint32_t hash = 2166136261u) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
    return hash;
}

// --- writing --------------------------------------------------------------------------------------------

class Writer {
public:
    void Byte(std::uint8_t b) { bytes_.push_back(static_cast<char>(b)); }
    // Lowest byte first, whatever the machine's own byte order, as Reader::U32 expects.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits to a byte, lowest first, with the high bit set on all bytes but the last. 300
    // becomes 0xAC 0x02; a number below 128 takes one byte and a full 64-bit one takes ten.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) { Var(static_cast<std::uint64_t>((v << 1) ^ (v >> 63))); }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Small negative numbers
// stay short this way; cast as they are, they would take ten bytes in Var.
std::uint64_t ZigZag(int v) {
    return static_cast<std::uint64_t>((static_cast<std::int64_t>(v) << 1) ^
                                      (static_cast<std::int64_t>(v) >> 63));
}

// Step tags (low three bits of each step's number).
enum Tag : std::uint64_t { kHold = 0, kMiss = 1, kFollow = 2, kRepeat = 3, kFix = 4, kRelease = 5, kEnd = 6 };

// The lowest bit is the sense, the next one the axis, and the position sits above them. A vertical
// fix at -3 with sense 1 gives 5 << 2 | 2 | 1 = 23. A sense of 0 or less reads back as -1.
std::uint64_t FixBits(const GestureStep& s, int q) {
    return (ZigZag(q) << 2) | (s.vertical ? 2u : 0u) | (s.sense > 0 ? 1u : 0u);
}

// Each step, or run of like steps, becomes one number with its tag in the low three bits. Follows
// at 5, 10, 15 and 20 become two numbers: the first is a difference of 5, written as 10 << 3 | 2 =
// 82, and the other three are a repeat, 3 << 3 | 3 = 27. lastQ, lastDelta and haveDelta must
// change at the same steps as in ReadSteps, or every later position shifts.
void WriteSteps(Writer& w, const std::vector<GestureStep>& steps) {
    int lastQ = 0;
    bool haveDelta = false;
    int lastDelta = 0;
    // The loop header does not advance `i`, because a run takes several steps at once; each branch
    // moves it on.
    for (size_t i = 0; i < steps.size();) {
        const GestureStep& s = steps[i];
        using K = GestureStep::Kind;
        if (s.kind == K::Hold || s.kind == K::Miss) {
            size_t run = 1;
            while (i + run < steps.size() && steps[i + run].kind == s.kind) ++run;
            w.Var((run << 3) | (s.kind == K::Hold ? kHold : kMiss));
            i += run;
            continue;
        }
        if (s.kind == K::Follow) {
            const int delta = s.q - lastQ;
            // Without haveDelta, a first Follow that stays at 0 would match the initial lastDelta
            // and be written as a repeat, which ReadSteps refuses when no difference came before
            // it.
            if (haveDelta && delta == lastDelta) {
                // Follows at one speed: one number for the whole run.
                size_t run = 1;
                int q = s.q;
                while (i + run < steps.size() && steps[i + run].kind == K::Follow &&
                       steps[i + run].q - q == delta) {
                    q = steps[i + run].q;
                    ++run;
                }
                w.Var((run << 3) | kRepeat);
                lastQ = q;
                i += run;
                continue;
            }
            w.Var((ZigZag(delta) << 3) | kFollow);
            lastQ = s.q;
            lastDelta = delta;
            haveDelta = true;
            ++i;
            continue;
        }
        if (s.kind == K::Fix) {
            w.Var((FixBits(s, s.q) << 3) | kFix);
            lastQ = s.q;
            // A fix sets a new position but ends the known speed, so the next Follow is written as
            // a full difference even if it moves as fast as before.
            haveDelta = false;
        } else if (s.kind == K::Release) {
            // Bit 0 says whether a fix number comes next, and the bits above it hold the follow
            // kind, which decides whether a position comes after that. lastQ is left as it was,
            // and ReadSteps leaves it too.
            const std::uint64_t flags = (s.fixes ? 1u : 0u) | (static_cast<std::uint64_t>(s.follow) << 1);
            w.Var((flags << 3) | kRelease);
            if (s.fixes) w.Var(FixBits(s, s.fixQ));
            if (s.follow == GestureStep::Follow::To) w.Var(ZigZag(s.q));
        } else {
            // 2 is an abandoned gesture, 1 an end in the press frame and 0 any other end.
            const std::uint64_t end = s.kind == K::Abandon ? 2 : s.inPressFrame ? 1 : 0;
            w.Var((end << 3) | kEnd);
        }
        ++i;
    }
}

// --- reading --------------------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // At the end of the data this fails and leaves `out` untouched.
    bool Byte(std::uint8_t& out) {
        if (at_ >= bytes_.size()) return false;
        out = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool U32(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!Byte(b)) return false;
            out |= static_cast<std::uint32_t>(b) << (8 * i);
        }
        return true;
    }
    // Fails when the bytes run out or the value needs more than 64 bits. `out` may then hold part
    // of a number, so callers must give up on false.
    bool Var(std::uint64_t& out) {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b;
            if (!Byte(b)) return false;
            // The tenth byte may only carry the top bit.
            if (shift == 63 && b > 1) return false;
            out |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool VarUpTo(std::uint64_t max, std::uint64_t& out) { return Var(out) && out <= max; }
    template <class Int>
    bool IntUpTo(std::uint64_t max, Int& out) {
        // The limit is tested on the full 64 bits before the cast, and `out` keeps its old value
        // on failure. `max` must fit in Int, or the cast could still change the number.
        std::uint64_t v;
        if (!VarUpTo(max, v)) return false;
        out = static_cast<Int>(v);
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// The reverse of ZigZag: 5 gives 2 ^ -1 = -3. The result is narrowed to int, so callers bound `v`
// first.
int UnZigZag(std::uint64_t v) {
    return static_cast<int>(static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1));
}

bool QInRange(int q) {
    return q >= -kMaxReplayQ && q <= kMaxReplayQ;
}

bool ReadFix(std::uint64_t bits, GestureStep& s, std::int16_t& q) {
    // Bounds the number before UnZigZag narrows it. The largest value let through, 2 * kMaxReplayQ
    // + 1, decodes to one below -kMaxReplayQ, which the range test after it refuses.
    if (bits >> 2 > 2 * static_cast<std::uint64_t>(kMaxReplayQ) + 1) return false;
    const int value = UnZigZag(bits >> 2);
    if (!QInRange(value)) return false;
    s.vertical = (bits & 2) != 0;
    s.sense = (bits & 1) ? 1 : -1;
    q = static_cast<std::int16_t>(value);
    return true;
}

// Reads `count` steps' worth of numbers into `steps`; `budget` is what the whole code may still hold.
bool ReadSteps(Reader& r, std::uint64_t count, std::vector<GestureStep>& steps, std::uint64_t& budget) {
    using K = GestureStep::Kind;
    int lastQ = 0;
    int lastDelta = 0;
    bool haveDelta = false;
    auto add = [&](const GestureStep& s) {
        // The budget is shared by all gestures. A few bytes can stand for a very long run, so the
        // size of the text alone would not limit the memory used.
        if (budget == 0) return false;
        --budget;
        steps.push_back(s);
        return true;
    };
    // `count` is the number of steps after runs are spread out, not the number of values read;
    // `steps` must come in empty.
    while (steps.size() < count) {
        std::uint64_t n;
        if (!r.Var(n)) return false;
        // 82 splits into tag 2 and value 10, a Follow by +5.
        const std::uint64_t tag = n & 7, value = n >> 3;
        GestureStep s;
        switch (tag) {
            case kHold:
            case kMiss:
                // WriteSteps makes no run of zero steps, and a run that passes the announced count
                // means the data is wrong.
                if (value == 0 || value > count - steps.size()) return false;
                s.kind = tag == kHold ? K::Hold : K::Miss;
                for (std::uint64_t k = 0; k < value; ++k)
                    if (!add(s)) return false;
                break;
            case kFollow: {
                // Two positions in range can lie 2 * kMaxReplayQ apart, and ZigZag doubles that
                // again, hence the factor of four.
                if (value > 4 * static_cast<std::uint64_t>(kMaxReplayQ) + 1) return false;
                const int delta = UnZigZag(value);
                if (!QInRange(lastQ + delta)) return false;
                lastQ += delta;
                lastDelta = delta;
                haveDelta = true;
                s.kind = K::Follow;
                s.q = static_cast<std::int16_t>(lastQ);
                if (!add(s)) return false;
                break;
            }
            case kRepeat:
                // A repeat takes its speed from an earlier Follow, with no fix in between.
                if (!haveDelta || value == 0 || value > count - steps.size()) return false;
                s.kind = K::Follow;
                for (std::uint64_t k = 0; k < value; ++k) {
                    // Tested at each step, since a run may begin in range and leave it further on.
                    if (!QInRange(lastQ + lastDelta)) return false;
                    lastQ += lastDelta;
                    s.q = static_cast<std::int16_t>(lastQ);
                    if (!add(s)) return false;
                }
                break;
            case kFix:
                s.kind = K::Fix;
                if (!ReadFix(value, s, s.q)) return false;
                lastQ = s.q;
                haveDelta = false;
                if (!add(s)) return false;
                break;
            case kRelease: {
                if (value > 7) return false;
                s.kind = K::Release;
                s.fixes = (value & 1) != 0;
                const std::uint64_t follow = value >> 1;
                // Three is the one follow value that fits in the two bits but is not among the
                // kinds accepted here; it must be refused before the cast to the enum.
                if (follow > 2) return false;
                s.follow = static_cast<GestureStep::Follow>(follow);
                if (s.fixes) {
                    std::uint64_t bits;
                    if (!r.Var(bits) || !ReadFix(bits, s, s.fixQ)) return false;
                }
                if (s.follow == GestureStep::Follow::To) {
                    std::uint64_t v;
                    if (!r.VarUpTo(2 * static_cast<std::uint64_t>(kMaxReplayQ) + 1, v)) return false;
                    const int q = UnZigZag(v);
                    if (!QInRange(q)) return false;
                    s.q = static_cast<std::int16_t>(q);
                }
                if (!add(s)) return false;
                break;
            }
            case kEnd:
                if (value > 2) return false;
                s.kind = value == 2 ? K::Abandon : K::EndPress;
                s.inPressFrame = value == 1;
                if (!add(s)) return false;
                break;
            // Tag 7 is the only one left, and WriteSteps does not use it.
            default:
                return false;
        }
    }
    return steps.size() == count;
}

// Reads the fields in the order EncodeReplay writes them. On false, `code` is partly filled and
// must be dropped, as DecodeReplay does.
bool ReadBody(std::string_view bytes, ReplayCode& code) {
    Reader r(bytes);
    std::uint8_t version;
    if (!r.Byte(version) || version != kVersion) return false;
    if (!r.U32(code.build) || !r.U32(code.configuration)) return false;
    if (!r.Var(code.seed) || !r.Var(code.drawsAtStart)) return false;
    std::uint8_t columns, rows;
    // Both sides of the board must be 2 to 8, which also lets a cell's column and row share one
    // byte further on.
    if (!r.Byte(columns) || !r.Byte(rows) || columns < 2 || columns > 8 || rows < 2 || rows > 8) return false;
    code.columns = columns;
    code.rows = rows;
    constexpr std::uint64_t kBillion = 1'000'000'000;
    if (!r.IntUpTo(kBillion, code.level) || !r.IntUpTo(kBillion, code.bestScore) ||
        !r.IntUpTo(kBillion, code.playerLevel) || !r.IntUpTo(kBillion, code.experience) ||
        !r.IntUpTo(64, code.tableCount))
        return false;
    if (!r.Byte(code.recordFlags) || code.recordFlags > 31) return false;
    std::uint64_t picks;
    if (!r.VarUpTo(64, picks)) return false;
    for (std::uint64_t i = 0; i < picks; ++i) {
        std::uint64_t v;
        if (!r.VarUpTo(1024, v)) return false;
        // Picks are stored one higher, so that -1 fits in an unsigned number: 0 reads as -1 and 4
        // as 3.
        code.lastPicks.push_back(static_cast<int>(v) - 1);
    }
    std::uint64_t preferences;
    if (!r.VarUpTo(kMaxReplayPreferences, preferences)) return false;
    for (std::uint64_t i = 0; i < preferences; ++i) {
        std::uint8_t b;
        if (!r.Byte(b)) return false;
        code.preferences.push_back(static_cast<char>(b));
    }
    std::uint64_t switches;
    if (!r.VarUpTo(kMaxReplaySoundSwitches, switches)) return false;
    std::uint64_t lastEffects = 0;
    for (std::uint64_t i = 0; i < switches; ++i) {
        std::uint64_t delta;
        std::uint8_t on;
        // The comparison with UINT64_MAX keeps the running sum from wrapping, so the counts read
        // here can only stay equal or grow.
        if (!r.Var(delta) || delta > UINT64_MAX - lastEffects || !r.Byte(on) || on > 1) return false;
        // The stored count is the sum so far: differences of 3 and 4 give 3 and 7.
        code.soundSwitches.push_back({lastEffects += delta, on == 1});
    }
    std::uint64_t orders;
    if (!r.VarUpTo(kMaxReplayHandlerOrders, orders)) return false;
    for (std::uint64_t i = 0; i < orders; ++i) {
        ReplayHandlerOrder& order = code.handlerOrders.emplace_back();
        std::uint64_t places;
        if (!r.U32(order.event) || !r.VarUpTo(kMaxReplayHandlerClasses, places)) return false;
        for (std::uint64_t k = 0; k < places; ++k) {
            std::uint8_t place;
            if (!r.Byte(place) || place >= kMaxReplayHandlerClasses) return false;
            order.places.push_back(place);
        }
    }
    std::uint64_t gestures;
    if (!r.VarUpTo(kMaxReplayGestures, gestures)) return false;
    // What is left of this also caps the step count each later gesture may announce.
    std::uint64_t budget = kMaxReplaySteps;
    std::uint64_t lastDraws = 0;
    // The count has passed its limit above, so a damaged number cannot reserve a huge list.
    code.gestures.reserve(gestures);
    for (std::uint64_t i = 0; i < gestures; ++i) {
        ReplayGesture& g = code.gestures.emplace_back();
        std::uint64_t drawsDelta, steps;
        std::uint8_t cell, flags;
        if (!r.IntUpTo(0xffffffffu, g.waitTicks) || !r.Var(drawsDelta) || !r.Byte(g.check) || !r.Byte(cell) ||
            !r.Byte(flags) || flags > 1)
            return false;
        // The same guard against wrapping as for the sound switches.
        if (drawsDelta > UINT64_MAX - lastDraws) return false;
        g.draws = lastDraws += drawsDelta;
        // The column is in the high four bits and the row in the low four: 0x35 is column 3, row
        // 5. Four bits reach 15, so both are then tested against this game's board.
        g.x = cell >> 4;
        g.y = cell & 15;
        if (g.x >= code.columns || g.y >= code.rows) return false;
        g.sameFrame = flags == 1;
        if (!r.VarUpTo(std::min(kMaxStepsPerGesture, budget), steps)) return false;
        if (!ReadSteps(r, steps, g.steps, budget)) return false;
    }
    std::uint8_t finished;
    if (!r.Byte(finished) || finished > 1) return false;
    code.finished = finished == 1;
    if (!r.IntUpTo(kBillion, code.moves) || !r.IntUpTo(2'147'483'647, code.score) || !r.U32(code.endCheck))
        return false;
    // Bytes left over mean the fields were not read as they were written, even if each value
    // passed its own test.
    return r.AtEnd();
}

// The code out of a link, or the text itself, without the white space around it.
std::string_view CodeOf(std::string_view text) {
    // Takes what stands between "replay=" and the next & or #, so "replay=ml1abc&x=1" gives
    // "ml1abc". Text without "replay=" is taken whole. The result points into the caller's text
    // and lives only as long as that does.
    if (const size_t at = text.find("replay="); at != std::string_view::npos) {
        text.remove_prefix(at + 7);
        if (const size_t end = text.find_first_of("&#"); end != std::string_view::npos)
            text = text.substr(0, end);
    }
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string Hex(std::uint32_t v) {
    // Eight hex digits and the closing zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

}  // namespace

// The caller must keep values within the limits ReadBody tests, as nothing is refused here. A
// negative level or score turns into a huge number in the cast, and a draw or effect count lower
// than the one before it wraps when subtracted; DecodeReplay refuses the code in either case.
std::string EncodeReplay(const ReplayCode& code) {
    Writer w;
    w.Byte(kVersion);
    w.U32(code.build);
    w.U32(code.configuration);
    w.Var(code.seed);
    w.Var(code.drawsAtStart);
    w.Byte(static_cast<std::uint8_t>(code.columns));
    w.Byte(static_cast<std::uint8_t>(code.rows));
    w.Var(static_cast<std::uint64_t>(code.level));
    w.Var(static_cast<std::uint64_t>(code.bestScore));
    w.Var(static_cast<std::uint64_t>(code.playerLevel));
    w.Var(static_cast<std::uint64_t>(code.experience));
    w.Var(static_cast<std::uint64_t>(code.tableCount));
    w.Byte(code.recordFlags);
    w.Var(code.lastPicks.size());
    // Anything below -1 is written as -1, which is stored as 0.
    for (int pick : code.lastPicks) w.Var(static_cast<std::uint64_t>(std::max(pick, -1) + 1));
    w.Var(code.preferences.size());
    for (char c : code.preferences) w.Byte(static_cast<std::uint8_t>(c));
    w.Var(code.soundSwitches.size());
    std::uint64_t lastEffects = 0;
    for (const SoundSwitch& change : code.soundSwitches) {
        w.Var(change.effectsBefore - lastEffects);
        lastEffects = change.effectsBefore;
        w.Byte(change.on ? 1 : 0);
    }
    w.Var(code.handlerOrders.size());
    for (const ReplayHandlerOrder& order : code.handlerOrders) {
        w.U32(order.event);
        w.Var(order.places.size());
        for (std::uint8_t place : order.places) w.Byte(place);
    }
    w.Var(code.gestures.size());
    std::uint64_t lastDraws = 0;
    for (const ReplayGesture& g : code.gestures) {
        w.Var(g.waitTicks);
        w.Var(g.draws - lastDraws);
        lastDraws = g.draws;
        w.Byte(g.check);
        w.Byte(static_cast<std::uint8_t>((g.x << 4) | (g.y & 15)));
        w.Byte(g.sameFrame ? 1 : 0);
        w.Var(g.steps.size());
        WriteSteps(w, g.steps);
    }
    w.Byte(code.finished ? 1 : 0);
    w.Var(static_cast<std::uint64_t>(code.moves));
    w.Var(static_cast<std::uint64_t>(code.score));
    w.U32(code.endCheck);
    // The checksum is worked out before U32 appends it, so it covers all the bytes so far and not
    // itself. It has to stay the last thing written.
    w.U32(Fnv(w.Bytes()));
    std::string text = engine::Base64Encode(w.Bytes());
    // + and / have meanings of their own in a link, so - and _ take their place, and the = padding
    // is dropped below; DecodeReplay puts all three back.
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return std::string(kPrefix) + text;
}

// The tests run from the outside in, so that the error names the first layer that fails. `code` is
// set only when all of them pass; otherwise `error` says why.
ReplayDecodeResult DecodeReplay(std::string_view text) {
    ReplayDecodeResult result;
    // The 64 extra characters leave room for a link or white space around the code; the code
    // itself is held to kMaxReplayText once it is cut out.
    if (text.size() > kMaxReplayText + 64) {
        result.error = "the replay code is too long to be one (more than a million characters)";
        return result;
    }
    std::string_view body = CodeOf(text);
    if (body.size() > kMaxReplayText) {
        result.error = "the replay code is too long to be one (more than a million characters)";
        return result;
    }
    if (body.substr(0, kPrefix.size()) != kPrefix) {
        result.error = "this is not a replay code (a code starts with \"ml1\")";
        return result;
    }
    body.remove_prefix(kPrefix.size());
    std::string base64(body);
    for (char& c : base64) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (c == '+' || c == '/' || c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Not in the code's alphabet (which has no padding and no white space inside).
            result.error = "the replay code holds characters no code has; it may have been cut or changed";
            return result;
        }
    }
    while (base64.size() % 4 != 0) base64.push_back('=');
    const std::optional<std::string> bytes = engine::Base64Decode(base64);
    if (!bytes) {
        result.error = "the replay code holds characters no code has; it may have been cut or changed";
        return result;
    }
    // Four bytes of checksum and at least the version byte. The subtractions below rely on this.
    if (bytes->size() < 5) {
        result.error = "the replay code is damaged: it is too short";
        return result;
    }
    const std::string_view payload(bytes->data(), bytes->size() - 4);
    Reader tail(std::string_view(*bytes).substr(bytes->size() - 4));
    std::uint32_t sum = 0;
    tail.U32(sum);
    if (sum != Fnv(payload)) {
        result.error = "the replay code is damaged or was changed: its checksum does not match";
        return result;
    }
    // Comes after the checksum, so a different number points to another format rather than to
    // damage. ReadBody tests the version too, but its failure would be reported as damage.
    if (!payload.empty() && static_cast<std::uint8_t>(payload[0]) != kVersion) {
        result.error = "the replay code is of another format (version " +
                       std::to_string(static_cast<std::uint8_t>(payload[0])) +
                       "); this build reads version " + std::to_string(kVersion);
        return result;
    }
    ReplayCode code;
    if (!ReadBody(payload, code)) {
        result.error = "the replay code is damaged: it holds values no recorded game has";
        return result;
    }
    result.code = std::move(code);
    return result;
}

// Gives the empty string when the replay fits this game. The build is compared first, so when both
// differ only the build is named.
std::string ReplayIncompatibility(const ReplayCode& code) {
    if (code.build != BuildFingerprint())
        return "this replay was recorded by another build of the game (build " + Hex(code.build) +
               ", this one is " + Hex(BuildFingerprint()) + "), which may play it differently";
    if (code.configuration != ConfigurationFingerprint())
        return "this replay was recorded with another game configuration (" + Hex(code.configuration) +
               ", this one is " + Hex(ConfigurationFingerprint()) + "), which would play it differently";
    return {};
}

std::uint32_t BuildFingerprint() {
    return MERGELINE_BUILD_FINGERPRINT;
}

// Covers the name and text of each file in the folder, in the order ReadFolder gives them; a
// different order gives a different result.
std::uint32_t ConfigurationFingerprint() {
    std::uint32_t hash = Fnv("configuration");
    for (const engine::ResourceFile& file : engine::Resources::ReadFolder("_Configuration")) {
        hash = Fnv(file.fileName, hash);
        // The zero byte keeps name and text apart, so "ab" with "c" differs from "a" with "bc".
        // Its length is given because a plain "\0" would make an empty view.
        hash = Fnv(std::string_view("\0", 1), hash);
        hash = Fnv(file.text, hash);
    }
    return hash;
}

// Each number goes in as eight bytes, lowest first. The -1 before each column marks where it
// starts: without it, columns {1, 2} and {3} would hash the same as {1} and {2, 3}.
std::uint32_t BoardDigest(const std::vector<std::vector<std::int64_t>>& values, int score, int extraMoves) {
    std::uint32_t hash = Fnv("board");
    auto add = [&hash](std::int64_t v) {
        for (int i = 0; i < 8; ++i) hash = (hash ^ static_cast<std::uint8_t>(v >> (8 * i))) * 16777619u;
    };
    for (const auto& column : values) {
        add(-1);
        for (std::int64_t v : column) add(v);
    }
    add(score);
    add(extraMoves);
    return hash;
}

}  // namespace game
