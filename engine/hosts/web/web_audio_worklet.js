// The sound thread's end of the page's sound: plays the interleaved stereo blocks the page mixes
// (web_host.js), asking for the next block while a little under a tenth of a second is still queued,
// so the page's frames may come late without a gap. With nothing queued it plays silence.
'use strict';

const kRequestFrames = 1024;
const kLowFrames = 3072;

class MergelineMixer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;  // frames of the first block already played
    this.queued = 0;  // frames queued, the played part of the first block not counted
    this.asked = 0;   // frames asked for and not yet come
    this.port.onmessage = (event) => {
      const block = event.data;
      this.asked = Math.max(0, this.asked - block.length / 2);
      this.blocks.push(block);
      this.queued += block.length / 2;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0], right = out.length > 1 ? out[1] : out[0];
    let i = 0;
    while (i < left.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const frames = block.length / 2;
      while (i < left.length && this.offset < frames) {
        left[i] = block[2 * this.offset];
        right[i] = block[2 * this.offset + 1];
        ++i;
        ++this.offset;
        --this.queued;
      }
      if (this.offset >= frames) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    for (; i < left.length; ++i) left[i] = right[i] = 0;
    while (this.queued + this.asked < kLowFrames) {
      this.asked += kRequestFrames;
      this.port.postMessage({frames: kRequestFrames});
    }
    return true;
  }
}

registerProcessor('mergeline-mixer', MergelineMixer);
