// The sound thread's end of the page's sound (web_host.js). Every block the page mixes is stamped with
// the sound clock's frame it plays at; a block is asked for while a little under a tenth of a second
// is still to come, so the page's frames may come late without a gap (a block that still comes too
// late plays its part that is not yet past). While the mixer only repeats itself (the music alone,
// or nothing: engine::SteadyLoop) the page sends that loop once and this thread plays it on its own,
// asking for nothing, until the page says from which frame on its blocks take over again.
'use strict';

const kRequestFrames = 1024;
const kLowFrames = 3072;
const kKeptLoops = 4;

class MergelineMixer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];     // {start, samples}, in the order they play
    this.askedEnd = -1;   // the frame where what was asked for (or sent unasked) ends
    this.loops = new Map();  // number -> one value a frame
    this.loop = null;     // {from, until, start, frames}: frame f plays frames[(start + f - from) % size]
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.loopFrames) {
      this.loops.set(message.number, message.loopFrames);
      if (this.loops.size > kKeptLoops) this.loops.delete(this.loops.keys().next().value);
      return;
    }
    if (message.loop !== undefined) {
      const frames = this.loops.get(message.loop);
      this.loop = frames ? {from: message.from, until: Infinity, start: message.start, frames: frames} : null;
      return;
    }
    if (message.leave !== undefined && this.loop) this.loop.until = message.leave;
    if (message.samples) {
      this.blocks.push({start: message.start, samples: message.samples});
      this.askedEnd = Math.max(this.askedEnd, message.start + message.samples.length / 2);
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0], right = out.length > 1 ? out[1] : out[0];
    const now = currentFrame;
    for (let i = 0; i < left.length; ++i) {
      const frame = now + i;
      while (this.blocks.length > 0 &&
             this.blocks[0].start + this.blocks[0].samples.length / 2 <= frame) this.blocks.shift();
      const block = this.blocks[0];
      if (block && block.start <= frame) {
        const k = 2 * (frame - block.start);
        left[i] = block.samples[k];
        right[i] = block.samples[k + 1];
        continue;
      }
      const loop = this.loop;
      if (loop && frame >= loop.from && frame < loop.until) {
        left[i] = right[i] = loop.frames[(loop.start + frame - loop.from) % loop.frames.length];
        continue;
      }
      left[i] = right[i] = 0;
    }
    const end = now + left.length;
    if (this.loop && this.loop.until <= end) this.loop = null;
    if (!this.loop || this.loop.until !== Infinity) {
      if (this.askedEnd < end) this.askedEnd = end;
      while (this.askedEnd - end < kLowFrames) {
        this.port.postMessage({from: this.askedEnd, frames: kRequestFrames});
        this.askedEnd += kRequestFrames;
      }
    }
    return true;
  }
}

registerProcessor('mergeline-mixer', MergelineMixer);
