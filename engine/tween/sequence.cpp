#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace {

using detail::kTimeEpsilon;
using detail::Node;

// Many cycles of a very short sequence in one long frame: past this many the rest are skipped, so a
// frame always ends.
constexpr int kMaxCyclesPerStep = 1000;

class SequenceNode final : public Node {
public:
    struct Entry {
        double start;
        std::shared_ptr<Node> node;
    };

    ~SequenceNode() override {
        for (auto& e : entries_) {
            e.node->parent = nullptr;
            e.node->killed = true;
        }
    }

    double length = 0;     // one cycle
    double lastStart = 0;  // where Join places the next element
    std::int64_t cycle = 0;

    // Keeps the entries ordered by start (ties in the order added), which is the order they run in.
    void Add(double start, std::shared_ptr<Node> node) {
        length = std::max(length, start + node->Span());
        auto at = std::upper_bound(entries_.begin(), entries_.end(), start,
                                   [](double s, const Entry& e) { return s < e.start; });
        entries_.insert(at, Entry{start, std::move(node)});
    }

    void Goto(double t) override {
        elapsed = t;
        if (t + kTimeEpsilon < delay) return;
        captured = true;
        const double pos = std::max(0.0, t - delay);
        for (int steps = 0;; ++steps) {
            const double local = pos - static_cast<double>(cycle) * length;
            if (!Empty() && local + kTimeEpsilon < length) {
                RunTo(local);
                if (Active()) FireUpdate();
                return;
            }
            RunTo(length);
            if (!Active()) return;
            // An empty timeline looping forever would never advance: it ends instead.
            if (Empty() || (loops > 0 && cycle + 1 >= loops)) {
                FinishSequence();
                return;
            }
            ++cycle;
            RestartCycle();
            if (!Active()) return;
            if (steps >= kMaxCyclesPerStep) {
                SkipTo(pos);
                return;
            }
        }
    }

    // Runs what is left of the current cycle (callbacks not yet reached included, once, in order).
    void Complete() override {
        if (!Active()) return;
        captured = true;
        RunTo(length);
        if (!Active()) return;
        FinishSequence();
    }

    void ResetToStart() override {
        RestartCycle();
        elapsed = 0;
        cycle = 0;
        completed = false;
    }

    double Span() const override { return delay + length * (loops > 0 ? loops : 1); }

    bool Drives(const void* what) const override {
        if (!Active()) return false;
        if (target == what) return true;
        for (auto& e : entries_)
            if (e.node->Drives(what)) return true;
        return false;
    }

    int KillNested(const void* what, bool complete) override {
        auto snapshot = entries_;
        int killed = 0;
        for (auto& e : snapshot) {
            if (!Active()) break;
            Node& n = *e.node;
            if (!n.Active()) continue;
            if (n.target == what) {
                n.Kill(complete);
                ++killed;
            } else {
                killed += n.KillNested(what, complete);
            }
        }
        return killed;
    }

private:
    // Shorter than a frame-time rounding error counts as no length at all.
    bool Empty() const { return length <= kTimeEpsilon; }

    // Too many cycles for one step: the whole ones in between are skipped (their callbacks with them).
    void SkipTo(double pos) {
        auto last = static_cast<std::int64_t>(std::floor(pos / length));
        if (loops > 0) last = std::min<std::int64_t>(last, loops - 1);
        cycle = std::max(cycle, last);
        const double local = std::min(pos - static_cast<double>(cycle) * length, length);
        RunTo(local);
        if (!Active()) return;
        if (loops > 0 && cycle + 1 >= loops && local + kTimeEpsilon >= length) {
            FinishSequence();
        } else {
            FireUpdate();
        }
    }

    // Brings the timeline up to local (time within the cycle). A long step stops at every element's start
    // and end on the way, so callbacks and completions run in time order and an element that starts
    // where another ends reads the value that one left.
    void RunTo(double local) {
        if (local > position_ + kTimeEpsilon) {
            std::vector<double> stops;
            for (auto& e : entries_)
                for (double at : {e.start, e.start + e.node->Span()})
                    if (at > position_ + kTimeEpsilon && at < local - kTimeEpsilon) stops.push_back(at);
            std::sort(stops.begin(), stops.end());
            for (double at : stops) {
                RunEntriesTo(at);
                if (!Active()) return;
            }
        }
        RunEntriesTo(local);
    }

    void RunEntriesTo(double local) {
        position_ = std::max(position_, local);
        auto snapshot = entries_;  // callbacks may add elements to this very sequence
        for (auto& e : snapshot) {
            if (e.start > local + kTimeEpsilon) break;
            Node& n = *e.node;
            if (n.killed || n.completed) continue;
            if (!n.owner.Alive()) {
                n.killed = true;
                continue;
            }
            n.Goto(local - e.start);
            if (!Active()) return;
        }
    }

    // Later elements first, so where two touch the same value the earliest start value wins.
    void RestartCycle() {
        position_ = 0;
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (!it->node->killed) it->node->ResetToStart();
    }

    void FinishSequence() {
        completed = true;
        FireUpdate();
        if (!killed) FireComplete();
    }

    std::vector<Entry> entries_;
    double position_ = 0;  // how far into the current cycle the elements have been run
};

// Only Sequence's constructor fills a Sequence handle, so its node is always a SequenceNode. A
// sequence that sits inside another is fixed once added: the outer timeline has already placed it.
SequenceNode* Editable(const std::shared_ptr<Node>& node) {
    return node && node->Active() && !node->parent ? static_cast<SequenceNode*>(node.get()) : nullptr;
}

// Whether child may join seq: a live node that no sequence drives yet, and not seq or one around it.
bool CanAdopt(const SequenceNode& seq, const std::shared_ptr<Node>& child) {
    if (!child || !child->Active() || child->parent) return false;
    for (const Node* n = &seq; n; n = n->parent)
        if (n == child.get()) return false;
    return true;
}

}  // namespace

Sequence::Sequence(const Lived& owner) {
    auto node = std::make_shared<SequenceNode>();
    if (detail::Register(owner, node, nullptr)) node_ = node;
}

Sequence Sequence::Place(double time, bool append, bool join, const HandleBase* element,
                         std::function<void()> call) const {
    auto self = node_.lock();
    SequenceNode* seq = Editable(self);
    if (!seq) return *this;
    std::shared_ptr<Node> child;
    if (element) {
        child = element->Lock();
        if (!CanAdopt(*seq, child)) return *this;
        child->parent = seq;
        child->paused = false;
        child->elapsed = 0;
        if (child->loops < 0) child->loops = 1;  // inside a timeline a tween must end
    } else {
        child = std::make_shared<Node>();
        child->owner = seq->owner;
        child->onComplete = std::move(call);
    }
    const double start = append ? seq->length : (join ? seq->lastStart : std::max(0.0, time));
    if (append || join) seq->lastStart = start;
    seq->Add(start, std::move(child));
    return *this;
}

Sequence Sequence::Append(const HandleBase& element) const {
    return Place(0, true, false, &element, nullptr);
}

Sequence Sequence::Join(const HandleBase& element) const {
    return Place(0, false, true, &element, nullptr);
}

Sequence Sequence::Insert(float time, const HandleBase& element) const {
    return Place(time >= 0 ? time : 0, false, false, &element, nullptr);
}

Sequence Sequence::AppendInterval(float seconds) const {
    auto self = node_.lock();
    if (SequenceNode* seq = Editable(self); seq && seconds > 0) seq->length += seconds;
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> call) const {
    return Place(0, true, false, nullptr, std::move(call));
}

Sequence Sequence::InsertCallback(float time, std::function<void()> call) const {
    return Place(time >= 0 ? time : 0, false, false, nullptr, std::move(call));
}

float Sequence::Duration() const {
    auto self = node_.lock();
    return self && self->Active() ? static_cast<float>(static_cast<SequenceNode*>(self.get())->length) : 0.f;
}

}  // namespace engine::tween
